// The seven built-in drivers and their character tables.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/cp437.h"
#include "print/print.h"

namespace print {

namespace {

constexpr int kEsc = 27, kSi = 15, kDc2 = 18, kCr = 13, kLf = 10, kFf = 12, kBs = 8;

// One part of a byte sequence: a single byte value or characters as they stand.
struct Piece {
  std::string bytes;
  Piece(int byte) : bytes(1, static_cast<char>(byte)) {}
  Piece(const char* text) : bytes(text) {}
};

std::string seq(std::initializer_list<Piece> pieces) {
  std::string out;
  for (const Piece& p : pieces) out += p.bytes;
  return out;
}

struct SlotName {
  int slot;
  std::string_view name;
};

constexpr SlotName kSlotNames[] = {
    {2, "INIT"},    {3, "NL"},      {4, "FF"},      {5, "Fett+"},   {6, "Fett-"},
    {7, "Elite"},   {8, "Pica"},    {9, "Breit+"},  {10, "Breit-"}, {11, "COND+"},
    {12, "COND-"},  {13, "DHOCH+"}, {14, "DHOCH-"}, {15, "Kurs+"},  {16, "Kurs-"},
    {17, "10 CPI"}, {18, "12 CPI"}, {19, "15 CPI"}, {20, "17 CPI"}, {21, "19 CPI"},
    {23, "4  LPI"}, {24, "6  LPI"}, {25, "8  LPI"}, {26, "10 LPI"}, {27, "12 LPI"},
    {28, "CR"},     {29, "Hoch+"},  {30, "Hoch-"},  {31, "Tief+"},  {32, "Tief-"},
    {33, "Unter+"}, {34, "Unter-"}, {35, "PAPER1"}, {36, "PAPER2"}, {37, "PAPER3"},
    {40, "DRAFT"},  {41, "NLQ 1"},  {42, "NLQ 2"},  {43, "NLQ 3"},  {44, "NLQ 4"},
    {45, "NLQ 5"},  {46, "NLQ 6"},  {47, "NLQ 7"},  {48, "NLQ 8"},  {50, "Schwar"},
    {51, "Magent"}, {52, "Cyan"},   {53, "Violet"}, {54, "Gelb"},   {55, "Rot"},
    {56, "Grün"_cp},
};

void set_slots(Driver& d, std::initializer_list<std::pair<int, std::string>> slots) {
  for (const auto& [slot, bytes] : slots) d.sequences[slot] = bytes;
}

Driver epson_lq() {
  Driver d = base_driver();
  set_slots(d, {
                   {2, seq({kEsc, "@"})},
                   {5, seq({kEsc, "G"})},
                   {6, seq({kEsc, "H"})},
                   {7, seq({kEsc, "M"})},
                   {8, seq({kEsc, "P"})},
                   {9, seq({kEsc, "W", 1})},
                   {10, seq({kEsc, "W", 0})},
                   {11, seq({kEsc, kSi})},
                   {12, seq({kDc2})},
                   {13, seq({kEsc, "w", 1})},
                   {14, seq({kEsc, "w", 0})},
                   {15, seq({kEsc, "4"})},
                   {16, seq({kEsc, "5"})},
                   {17, seq({kEsc, "P", kDc2})},
                   {18, seq({kEsc, "M", kDc2})},
                   {19, seq({kEsc, "g"})},
                   {20, seq({kEsc, "P", kEsc, kSi})},
                   {21, seq({kEsc, "M", kEsc, kSi})},
                   {23, seq({kEsc, "A", 15})},
                   {24, seq({kEsc, "2"})},
                   {25, seq({kEsc, "0"})},
                   {26, seq({kEsc, "A", 6})},
                   {27, seq({kEsc, "A", 5})},
                   {28, seq({kCr})},
                   {29, seq({kEsc, "S", 0})},
                   {30, seq({kEsc, "T"})},
                   {31, seq({kEsc, "S", 1})},
                   {32, seq({kEsc, "T"})},
                   {33, seq({kEsc, "-", 1})},
                   {34, seq({kEsc, "-", 0})},
                   {40, seq({kEsc, "x", 0})},
                   {41, seq({kEsc, "x", 1, kEsc, "k", 0})},
                   {42, seq({kEsc, "x", 1, kEsc, "k", 1})},
               });
  return d;
}

// The national character set is switched to Germany by INIT; other characters are
// printed by switching the set for one character (ESC "R" n) or by overstriking with BS.
std::string national(int set, const char* c) { return seq({kEsc, "R", set, c, kEsc, "R", 2}); }
std::string overstrike(const char* a, const char* b) { return seq({a, kBs, b}); }

void epson_fx_characters(Driver& d) {
  auto& t = d.characters;
  t[21] = "@";
  for (const char* c : {"@", "[", "\\", "]", "{", "|", "}", "~"})
    t[static_cast<unsigned char>(c[0])] = national(0, c);
  t[128] = overstrike("C", ",");
  t[129] = "}";
  t[130] = national(1, "{");
  t[131] = overstrike("a", "^");
  t[132] = "{";
  t[133] = national(1, "@");
  t[134] = national(4, "}");
  t[135] = national(1, "\\");
  t[136] = overstrike("e", "^");
  t[137] = seq({kEsc, "R", 1, "e", kBs, "~", kEsc, "R", 2});
  t[138] = national(1, "}");
  t[139] = seq({kEsc, "R", 1, "i", kBs, "~", kEsc, "R", 2});
  t[140] = overstrike("i", "^");
  t[141] = national(6, "~");
  t[142] = "[";
  t[143] = national(4, "]");
  t[144] = national(5, "@");
  t[145] = national(4, "{");
  t[146] = national(4, "[");
  t[147] = overstrike("o", "^");
  t[148] = "|";
  t[149] = national(6, "|");
  t[150] = overstrike("u", "^");
  t[151] = national(1, "|");
  t[152] = seq({kEsc, "R", 1, "y", kBs, "~", kEsc, "R", 2});
  t[153] = "\\";
  t[154] = "]";
  t[155] = seq({kEsc, "R", 0, "c", kBs, "|", kEsc, "R", 2});
  t[156] = national(3, "#");
  t[157] = overstrike("Y", "=");
  t[158] = national(7, "#");
  t[159] = "f";
  t[160] = overstrike("a", "'");
  t[161] = overstrike("i", "'");
  t[162] = overstrike("o", "'");
  t[163] = overstrike("u", "'");
  t[164] = national(7, "|");
  t[165] = national(7, "\\");
  t[168] = national(7, "]");
  t[173] = national(7, "[");
  t[225] = "~";
  t[248] = national(1, "[");
}

Driver epson_fx() {
  Driver d = epson_lq();
  d.sequences[2] = seq({kEsc, "@", kEsc, "R", 2});
  for (int slot : {13, 14, 40, 41, 42}) d.sequences[slot].clear();
  d.sequences[19] = d.sequences[20];
  epson_fx_characters(d);
  return d;
}

Driver hp_deskjet_500() {
  Driver d = base_driver();
  set_slots(d, {
                   {2, seq({kEsc, "@"})},
                   {7, seq({kEsc, "(s0p12h12v6T"})},
                   {8, seq({kEsc, "(s0p10h10v3T"})},
                   {17, seq({kEsc, "(s0p10h10v3T"})},
                   {18, seq({kEsc, "(s0p12h12v6T"})},
                   {19, seq({kEsc, "(s0p16h3T"})},
                   {20, seq({kEsc, "(s0p16h3T"})},
                   {21, seq({kEsc, "(s0p19h3T"})},
                   {29, seq({kEsc, "(s4V"})},
                   {30, seq({kEsc, "(s12V"})},
                   {33, seq({kEsc, "&d1D"})},
                   {34, seq({kEsc, "&d@"})},
               });
  return d;
}

Driver hp_laserjet_2() {
  Driver d = base_driver();
  set_slots(d, {
                   {2, seq({kEsc, "E", kEsc, "(10U"})},
                   {5, seq({kEsc, "(s3B"})},
                   {6, seq({kEsc, "(s0B"})},
                   {7, seq({kEsc, "(s12H"})},
                   {8, seq({kEsc, "(s10H"})},
                   {11, seq({kEsc, "(s17H"})},
                   {12, seq({kEsc, "(s10H"})},
                   {15, seq({kEsc, "(s1S"})},
                   {16, seq({kEsc, "(s0S"})},
                   {17, seq({kEsc, "(s10H"})},
                   {18, seq({kEsc, "(s12H"})},
                   {19, seq({kEsc, "(s15H"})},
                   {20, seq({kEsc, "(s17H"})},
                   {21, seq({kEsc, "(s20H"})},
                   {23, seq({kEsc, "&l4D"})},
                   {24, seq({kEsc, "&l6D"})},
                   {25, seq({kEsc, "&l8D"})},
                   {26, seq({kEsc, "&l12D"})},
                   {27, seq({kEsc, "&l12D"})},
                   {28, seq({kCr})},
                   {33, seq({kEsc, "&d0D"})},
                   {34, seq({kEsc, "&d@"})},
                   {40, seq({kEsc, "(s0T"})},
                   {41, seq({kEsc, "(s3T"})},
               });
  return d;
}

// The Windows code page 1252 byte of a CP437 character that has one there.
int windows_code(int cp437_code) {
  if (cp437_code == 249) return 0xB7;  // the bullet operator prints as the middle dot
  const char32_t u = cp437::kToUnicode[static_cast<std::size_t>(cp437_code)];
  if (u == U'\u0192') return 0x83;  // florin, in the 0x80..0x9F block of code page 1252
  return u <= 0xFF ? static_cast<int>(u) : ' ';
}

// Plain text keeps the CP437 bytes, but "§" (15h) is a control byte there: it is written out.
Driver plain_ascii() {
  Driver d = base_driver();
  d.characters[0x15] = "Par.";
  return d;
}

Driver ascii_windows() {
  Driver d = base_driver();
  for (int c = 128; c < 256; ++c) d.characters[c] = " ";
  auto convert = [&](int from, int to) {
    for (int c = from; c <= to; ++c)
      d.characters[c] = std::string(1, static_cast<char>(windows_code(c)));
  };
  convert(21, 21);
  convert(128, 157);
  convert(159, 168);
  convert(170, 175);
  for (int c : {225, 230, 241, 246, 248, 249, 250, 253}) convert(c, c);
  return d;
}

}  // namespace

const std::array<BuiltinDriver, 7>& builtin_drivers() {
  static constexpr std::array<BuiltinDriver, 7> kDrivers = {{
      {"ASCII", "Datenexport >> ASCII"},
      {"ASCIIWIN", "Datenexport >> Windows"},
      {"EPSONFX", "Epson 9-Nadel-Drucker"},
      {"EPSONLQ", "Epson 24-Nadel-Drucker"},
      {"HPDJ500", "HP Deskjet 500,550 etc."},
      {"HPLJ2", "HP Laserjet II etc."},
      {"PS", "PS-Drucker (Courier)"},
  }};
  return kDrivers;
}

Driver base_driver() {
  Driver d;
  for (auto& n : d.slot_names) n = std::string(kSlotNameMax, ' ');
  for (const SlotName& s : kSlotNames) {
    std::string name(s.name);
    name.resize(kSlotNameMax, ' ');
    d.slot_names[s.slot] = name;
  }
  for (int c = 0; c < kCharCount; ++c) d.characters[c] = std::string(1, static_cast<char>(c));
  d.sequences[3] = seq({kCr, kLf});
  d.sequences[4] = seq({kFf});
  return d;
}

bool builtin_driver(std::string_view name, Driver& out) {
  if (name == "EPSONLQ") out = epson_lq();
  else if (name == "EPSONFX") out = epson_fx();
  else if (name == "HPDJ500") out = hp_deskjet_500();
  else if (name == "HPLJ2") out = hp_laserjet_2();
  else if (name == "ASCII") out = plain_ascii();
  else if (name == "ASCIIWIN") out = ascii_windows();
  else if (name == "PS") {
    out = epson_lq();
    out.kind = DriverKind::kPostScript;
  } else {
    return false;
  }
  return true;
}

}  // namespace print
