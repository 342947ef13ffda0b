#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/file_limit_testing.h"
#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

using testing::PrintTest;

// Byte sequences written as the printer manuals write them: ESC "@" 2 is byte 27, the
// character "@" and byte 2.
std::string bytes(std::string_view notation) {
  std::string out;
  std::istringstream in{std::string(notation)};
  std::string token;
  while (in >> token) {
    static const std::pair<const char*, char> kNames[] = {
        {"ESC", '\x1b'}, {"SI", '\x0f'}, {"DC2", '\x12'}, {"CR", '\r'},
        {"LF", '\n'},    {"FF", '\f'},   {"BS", '\b'}};
    if (token.front() == '"') {
      out += token.substr(1, token.size() - 2);
      continue;
    }
    bool named = false;
    for (const auto& [name, byte] : kNames) {
      if (token == name) {
        out += byte;
        named = true;
      }
    }
    if (!named) out += static_cast<char>(std::stoi(token));
  }
  return out;
}

struct SlotRow {
  int slot;
  const char* lq;
  const char* fx;
  const char* dj;
  const char* lj;
};

// The printer column of every named slot; an empty text is an empty sequence.
constexpr SlotRow kSlotTable[] = {
    {2, "ESC \"@\"", "ESC \"@\" ESC \"R\" 2", "ESC \"@\"", "ESC \"E\" ESC \"(10U\""},
    {3, "CR LF", "CR LF", "CR LF", "CR LF"},
    {4, "FF", "FF", "FF", "FF"},
    {5, "ESC \"G\"", "ESC \"G\"", "", "ESC \"(s3B\""},
    {6, "ESC \"H\"", "ESC \"H\"", "", "ESC \"(s0B\""},
    {7, "ESC \"M\"", "ESC \"M\"", "ESC \"(s0p12h12v6T\"", "ESC \"(s12H\""},
    {8, "ESC \"P\"", "ESC \"P\"", "ESC \"(s0p10h10v3T\"", "ESC \"(s10H\""},
    {9, "ESC \"W\" 1", "ESC \"W\" 1", "", ""},
    {10, "ESC \"W\" 0", "ESC \"W\" 0", "", ""},
    {11, "ESC SI", "ESC SI", "", "ESC \"(s17H\""},
    {12, "DC2", "DC2", "", "ESC \"(s10H\""},
    {13, "ESC \"w\" 1", "", "", ""},
    {14, "ESC \"w\" 0", "", "", ""},
    {15, "ESC \"4\"", "ESC \"4\"", "", "ESC \"(s1S\""},
    {16, "ESC \"5\"", "ESC \"5\"", "", "ESC \"(s0S\""},
    {17, "ESC \"P\" DC2", "ESC \"P\" DC2", "ESC \"(s0p10h10v3T\"", "ESC \"(s10H\""},
    {18, "ESC \"M\" DC2", "ESC \"M\" DC2", "ESC \"(s0p12h12v6T\"", "ESC \"(s12H\""},
    {19, "ESC \"g\"", "ESC \"P\" ESC SI", "ESC \"(s0p16h3T\"", "ESC \"(s15H\""},
    {20, "ESC \"P\" ESC SI", "ESC \"P\" ESC SI", "ESC \"(s0p16h3T\"", "ESC \"(s17H\""},
    {21, "ESC \"M\" ESC SI", "ESC \"M\" ESC SI", "ESC \"(s0p19h3T\"", "ESC \"(s20H\""},
    {23, "ESC \"A\" 15", "ESC \"A\" 15", "", "ESC \"&l4D\""},
    {24, "ESC \"2\"", "ESC \"2\"", "", "ESC \"&l6D\""},
    {25, "ESC \"0\"", "ESC \"0\"", "", "ESC \"&l8D\""},
    {26, "ESC \"A\" 6", "ESC \"A\" 6", "", "ESC \"&l12D\""},
    {27, "ESC \"A\" 5", "ESC \"A\" 5", "", "ESC \"&l12D\""},
    {28, "CR", "CR", "", "CR"},
    {29, "ESC \"S\" 0", "ESC \"S\" 0", "ESC \"(s4V\"", ""},
    {30, "ESC \"T\"", "ESC \"T\"", "ESC \"(s12V\"", ""},
    {31, "ESC \"S\" 1", "ESC \"S\" 1", "", ""},
    {32, "ESC \"T\"", "ESC \"T\"", "", ""},
    {33, "ESC \"-\" 1", "ESC \"-\" 1", "ESC \"&d1D\"", "ESC \"&d0D\""},
    {34, "ESC \"-\" 0", "ESC \"-\" 0", "ESC \"&d@\"", "ESC \"&d@\""},
    {40, "ESC \"x\" 0", "", "", "ESC \"(s0T\""},
    {41, "ESC \"x\" 1 ESC \"k\" 0", "", "", "ESC \"(s3T\""},
    {42, "ESC \"x\" 1 ESC \"k\" 1", "", "", ""},
};

bool listed(int slot) {
  for (const SlotRow& r : kSlotTable)
    if (r.slot == slot) return true;
  return false;
}

class DriverTest : public PrintTest {
 protected:
  static const Driver& loaded() { return state().driver; }
};

TEST_F(DriverTest, PrinterDriversSendTheSequencesOfTheirColumn) {
  struct Column {
    const char* name;
    const char* SlotRow::*sequence;
  };
  for (const Column& col : {Column{"EPSONLQ", &SlotRow::lq}, Column{"EPSONFX", &SlotRow::fx},
                            Column{"HPDJ500", &SlotRow::dj}, Column{"HPLJ2", &SlotRow::lj}}) {
    ASSERT_EQ(DR_TREIBER_LADEN(col.name), 0) << col.name;
    for (const SlotRow& r : kSlotTable)
      EXPECT_EQ(loaded().sequences[r.slot], bytes(r.*col.sequence)) << col.name << " slot " << r.slot;
    // Every slot the table does not list stays empty.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (listed(slot)) continue;
      EXPECT_EQ(loaded().sequences[slot], "") << col.name << " slot " << slot;
    }
    EXPECT_EQ(loaded().kind, DriverKind::kNormal);
  }
}

TEST_F(DriverTest, BaseStateNamesTheSlotsAndKeepsOnlyLineAndPageEnd) {
  for (const char* name : {"ASCII", "ASCIIWIN"}) {
    ASSERT_EQ(DR_TREIBER_LADEN(name), 0);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const std::string expected = slot == 3 ? "\r\n" : slot == 4 ? "\f" : "";
      EXPECT_EQ(loaded().sequences[slot], expected) << name << " slot " << slot;
    }
  }
  const struct {
    int slot;
    std::string_view name;
  } names[] = {{0, "      "},  {1, "      "},  {2, "INIT  "},  {3, "NL    "},   {12, "COND- "},
               {19, "15 CPI"}, {22, "      "}, {23, "4  LPI"},  {37, "PAPER3"},  {38, "      "},
               {40, "DRAFT "}, {48, "NLQ 8 "}, {49, "      "},  {50, "Schwar"},  {56, "Grün  "_cp},
               {57, "      "}, {63, "      "}};
  for (const auto& n : names) EXPECT_EQ(loaded().slot_names[n.slot], n.name) << n.slot;
}

TEST_F(DriverTest, NamesAreUpperCasedAndTrimmed) {
  ASSERT_EQ(DR_TREIBER_LADEN("epsonfx "), 0);
  EXPECT_EQ(loaded().sequences[2], bytes("ESC \"@\" ESC \"R\" 2"));
  EXPECT_EQ(loaded().characters[129], "}");

  ASSERT_EQ(DR_TREIBER_LADEN("  ps"), 0);
  EXPECT_EQ(loaded().kind, DriverKind::kPostScript);
  EXPECT_EQ(loaded().sequences[13], bytes("ESC \"w\" 1"));  // the EPSONLQ tables
  ASSERT_EQ(DR_TREIBER_LADEN("EpsonLQ"), 0);
  EXPECT_EQ(loaded().kind, DriverKind::kNormal);
}

TEST_F(DriverTest, EpsonFxCharacterTable) {
  ASSERT_EQ(DR_TREIBER_LADEN("EPSONFX"), 0);
  const auto& t = loaded().characters;
  const struct {
    std::string_view character;
    const char* sent;
  } cases[] = {
      {"ü"_cp, "\"}\""},
      {"@", "ESC \"R\" 0 \"@\" ESC \"R\" 2"},
      {"\\", "ESC \"R\" 0 \"\\\" ESC \"R\" 2"},
      {"§"_cp, "\"@\""},
      {"Ç"_cp, "\"C\" BS \",\""},
      {"ë"_cp, "ESC \"R\" 1 \"e\" BS \"~\" ESC \"R\" 2"},
      {"Ö"_cp, "\"\\\""},
      {"¢"_cp, "ESC \"R\" 0 \"c\" BS \"|\" ESC \"R\" 2"},
      {"₧"_cp, "ESC \"R\" 7 \"#\" ESC \"R\" 2"},
      {"¡"_cp, "ESC \"R\" 7 \"[\" ESC \"R\" 2"},
      {"ß"_cp, "\"~\""},
      {"°"_cp, "ESC \"R\" 1 \"[\" ESC \"R\" 2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t[static_cast<unsigned char>(c.character[0])], bytes(c.sent)) << c.sent;
  // Characters without an entry of their own are sent as themselves.
  for (int code : {65, 97, 166, 167, 169, 174, 201, 224, 255})
    EXPECT_EQ(t[code], std::string(1, static_cast<char>(code))) << code;
}

TEST_F(DriverTest, AsciiWinConvertsToWindowsCodePage) {
  ASSERT_EQ(DR_TREIBER_LADEN("ASCIIWIN"), 0);
  const auto& t = loaded().characters;
  const struct {
    int code;
    int windows;
  } cases[] = {{21, 0xA7},  {128, 0xC7}, {132, 0xE4}, {142, 0xC4}, {153, 0xD6}, {157, 0xA5},
               {158, ' '},  {159, 0x83}, {168, 0xBF}, {169, ' '},  {170, 0xAC}, {175, 0xBB},
               {176, ' '},  {201, ' '},  {224, ' '},  {225, 0xDF}, {230, 0xB5}, {241, 0xB1},
               {246, 0xF7}, {248, 0xB0}, {249, 0xB7}, {250, 0xB7}, {253, 0xB2}, {254, ' '},
               {255, ' '},  {65, 'A'},   {20, 20}};
  for (const auto& c : cases)
    EXPECT_EQ(t[c.code], std::string(1, static_cast<char>(c.windows))) << c.code;
}

// What the print text of a channel with the given driver sends.
std::string printed_with(const char* driver, std::string_view text) {
  auto log = std::make_shared<TestPortLog>();
  state().port_factory = test_port_factory(log);
  state().channels[7] = Channel{"Test", driver, "TEST.PRN"};
  EXPECT_EQ(DR_KANAL_OEFFNEN(7), 0);
  DRUCKAUSGABE() << text;
  DR_SCHLIESSEN();
  return log->bytes;
}

TEST_F(DriverTest, PrintTextIsSentThroughTheCharacterTable) {
  EXPECT_EQ(printed_with("ASCIIWIN", "ä╔x"_cp), "\xE4 x");
  EXPECT_EQ(printed_with("EPSONFX", "ü@"_cp), "}" + bytes("ESC \"R\" 0 \"@\" ESC \"R\" 2"));
  EXPECT_EQ(printed_with("EPSONLQ", "ä╔"_cp), "ä╔"_cp);
  // "§": written out as plain text, its own byte for code-page-437 printers, the Windows byte.
  EXPECT_EQ(printed_with("ASCII", "§ 4"_cp), "Par. 4");
  EXPECT_EQ(printed_with("EPSONLQ", "§ 4"_cp), "\x15 4");
  EXPECT_EQ(printed_with("HPLJ2", "§"_cp), "\x15");
  EXPECT_EQ(printed_with("ASCIIWIN", "§"_cp), "\xA7");
}

// Text handed on in runs (print_text, print_line, print_lines) is each byte's entry, whatever the entries
// are: one byte, several, none, another byte for a printable character; every byte value at
// every place in a word, in long plain runs and in short pieces.
TEST_F(DriverTest, TextRunsAreTheEntriesOfTheirCharacters) {
  Driver odd = base_driver();
  odd.characters['a'] = "";
  odd.characters['b'] = "<b>";
  odd.characters['~'] = "-";
  odd.characters[0xC4] = "=";
  odd.sequences[slot::kNewLine] = "<NL>";
  state().driver = odd;
  ASSERT_EQ(DR_TREIBER_SPEICHERN("ODD.DTD"), 0);

  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  std::vector<std::string> texts = {"", "x", "Rechnungsjournal 2026", std::string(70, ' ') + "b"};
  for (std::size_t shift = 0; shift < 8; ++shift) texts.push_back(every_byte.substr(shift) + every_byte.substr(0, shift));
  for (std::size_t at : {0u, 7u, 8u, 9u, 63u}) {
    std::string plain(64, 'k');
    plain[at] = '\x15';
    texts.push_back(plain);
  }

  for (const char* driver : {"ASCII", "ASCIIWIN", "EPSONFX", "EPSONLQ", "HPDJ500", "HPLJ2", "ODD.DTD"}) {
    auto log = std::make_shared<TestPortLog>();
    state().port_factory = test_port_factory(log);
    state().channels[7] = Channel{"Test", driver, "TEST.PRN"};
    ASSERT_EQ(DR_KANAL_OEFFNEN(7), 0) << driver;
    std::string expected;
    for (const std::string& text : texts) {
      std::string entries;
      for (char c : text) entries += state().driver.characters[static_cast<unsigned char>(c)];
      print_text(text);
      print_line(text);
      expected += entries + entries + state().driver.sequences[slot::kNewLine];
    }
    // All of them at once: each its entries and a line end, the empty ones a bare line end.
    // And lines of plain text only, with empty ones first, between and last.
    const std::vector<std::string_view> lines(texts.begin(), texts.end());
    const std::vector<std::string_view> plain_lines = {"", "x", "Rechnungsjournal 2026", "", "\xC4\xC4 \x7F", ""};
    for (const std::vector<std::string_view>& run : {lines, plain_lines}) {
      print_lines(run);
      for (const std::string_view text : run) {
        for (char c : text) expected += state().driver.characters[static_cast<unsigned char>(c)];
        expected += state().driver.sequences[slot::kNewLine];
      }
    }
    DR_SCHLIESSEN();
    EXPECT_EQ(log->bytes, expected) << driver;
  }
}

// The PostScript renderer draws each piece of text it is given: a run gets the pieces the
// stream gives it.
TEST_F(DriverTest, PostScriptTextRunsAreDrawnAsTheStreamDrawsThem) {
  const std::string text = std::string(300, 'x') + "(Summe)";
  auto printed = [&](auto&& print) {
    auto log = std::make_shared<TestPortLog>();
    state().port_factory = test_port_factory(log);
    state().channels[7] = Channel{"Test", "PS", "TEST.PRN"};
    EXPECT_EQ(DR_KANAL_OEFFNEN(7), 0);
    print();
    DR_SCHLIESSEN();
    return log->bytes;
  };
  const std::string streamed = printed([&] {
    DRUCKAUSGABE() << text << std::flush;
    DR_SEQUENZ(slot::kNewLine);
  });
  EXPECT_NE(streamed.find("(xxx"), std::string::npos);
  EXPECT_EQ(printed([&] {
              print_text(text);
              DR_SEQUENZ(slot::kNewLine);
            }),
            streamed);
  EXPECT_EQ(printed([&] { print_line(text); }), streamed);
  const std::string streamed_twice = printed([&] {
    for (int i = 0; i < 2; ++i) {
      DRUCKAUSGABE() << text << std::flush;
      DR_SEQUENZ(slot::kNewLine);
    }
  });
  const std::vector<std::string_view> lines(2, text);
  EXPECT_EQ(printed([&] { print_lines(lines); }), streamed_twice);
}

TEST_F(DriverTest, SavedDriverLoadsAgainUnchanged) {
  ASSERT_EQ(DR_TREIBER_LADEN("EPSONFX"), 0);
  // Every field at its limits: full-length sequences and entries, empty ones, all bytes.
  Driver& d = state().driver;
  d.slot_names[0] = "ABCDEF";
  d.slot_names[1] = "";
  d.sequences[0] = std::string("\0\xff\x1b" "0123456789abc", 16);
  d.characters[0] = std::string(16, '\0');
  d.characters[255] = "";
  const Driver saved = d;
  ASSERT_EQ(DR_TREIBER_SPEICHERN("MEIN.DTD"), 0);
  const std::string file = runtime::testing::TempDir::read("MEIN.DTD");
  ASSERT_EQ(file.size(), 5919u);
  EXPECT_EQ(file.substr(0, 31), std::string("wuka VOXRAN Druckertreiber\x1a" "1.00"));
  // Slot 2 of EPSONFX at offset 31 + 2 * 24: name, then sequence.
  EXPECT_EQ(file.substr(31 + 48, 7), std::string("\x06INIT  "));
  EXPECT_EQ(file.substr(31 + 55, 6), std::string("\x05\x1b@\x1bR\x02"));
  // The entry of "ü" in the character table at offset 1567 + 129 * 17.
  EXPECT_EQ(file.substr(1567 + 129 * 17, 2), "\x01}");

  ASSERT_EQ(DR_TREIBER_LADEN("EPSONLQ"), 0);
  ASSERT_EQ(DR_TREIBER_LADEN("mein.dtd"), 0);
  EXPECT_EQ(d.slot_names, saved.slot_names);
  EXPECT_EQ(d.sequences, saved.sequences);
  EXPECT_EQ(d.characters, saved.characters);
  EXPECT_EQ(d.kind, DriverKind::kNormal);
}

TEST_F(DriverTest, ACutSaveReportsFailureAndKeepsTheOldFile) {
  ASSERT_EQ(DR_TREIBER_LADEN("HPLJ2"), 0);
  // The format is checked above; here the bytes of a save that went through.
  ASSERT_EQ(DR_TREIBER_SPEICHERN("FULL.DTD"), 0);
  const std::string full = runtime::testing::TempDir::read("FULL.DTD");
  platform::testing::expect_old_or_new_at_every_cut("MEIN.DTD", "old driver", full,
                                                    [] { return DR_TREIBER_SPEICHERN("MEIN.DTD") == 0; });
}

TEST_F(DriverTest, FailedLoadLeavesEpsonLq) {
  Driver lq;
  ASSERT_TRUE(builtin_driver("EPSONLQ", lq));
  ASSERT_EQ(DR_TREIBER_LADEN("HPLJ2"), 0);
  ASSERT_EQ(DR_TREIBER_SPEICHERN("GUT.DTD"), 0);
  const std::string good = runtime::testing::TempDir::read("GUT.DTD");

  std::string wrong_header = good;
  wrong_header[5] = 'X';
  std::string long_name = good;
  long_name[31 + 10 * 24] = 7;  // slot 10's name claims 7 characters
  std::string long_entry = good;
  long_entry[1567 + 255 * 17] = 17;  // the last character entry claims 17 bytes
  const struct {
    const char* label;
    std::string contents;  // empty: no file at all
  } cases[] = {
      {"missing file", ""},
      {"wrong header", wrong_header},
      {"cut short", good.substr(0, 5918)},
      {"header only", good.substr(0, 31)},
      {"name longer than its field", long_name},
      {"entry longer than its field", long_entry},
  };
  for (const auto& c : cases) {
    std::remove("TREIBER.DTD");
    if (!c.contents.empty()) runtime::testing::TempDir::write("TREIBER.DTD", c.contents);
    ASSERT_EQ(DR_TREIBER_LADEN("HPLJ2"), 0);
    EXPECT_EQ(DR_TREIBER_LADEN("TREIBER.DTD"), -1) << c.label;
    EXPECT_EQ(state().driver.sequences, lq.sequences) << c.label;
    EXPECT_EQ(state().driver.characters, lq.characters) << c.label;
    EXPECT_EQ(state().driver.kind, DriverKind::kNormal) << c.label;
  }
}

TEST_F(DriverTest, EmptyNameUsesDruckerDtdWhenItExists) {
  ASSERT_EQ(DR_TREIBER_LADEN(""), 0);
  EXPECT_EQ(state().driver.sequences[13], bytes("ESC \"w\" 1"));  // EPSONLQ

  ASSERT_EQ(DR_TREIBER_LADEN("HPDJ500"), 0);
  ASSERT_EQ(DR_TREIBER_SPEICHERN("drucker.dtd"), 0);  // found whatever its case
  ASSERT_EQ(DR_TREIBER_LADEN("EPSONLQ"), 0);
  ASSERT_EQ(DR_TREIBER_LADEN("  "), 0);
  EXPECT_EQ(state().driver.sequences[7], bytes("ESC \"(s0p12h12v6T\""));

  runtime::testing::TempDir::write("drucker.dtd", "kaputt");
  EXPECT_EQ(DR_TREIBER_LADEN(""), -1);
  EXPECT_EQ(state().driver.sequences[13], bytes("ESC \"w\" 1"));
}

TEST_F(DriverTest, BuiltinDriverList) {
  const auto& list = builtin_drivers();
  ASSERT_EQ(list.size(), 7u);
  for (const BuiltinDriver& b : list) {
    Driver d;
    EXPECT_TRUE(builtin_driver(b.name, d)) << b.name;
  }
  EXPECT_EQ(list[6].name, "PS");
  EXPECT_EQ(list[6].description, "PS-Drucker (Courier)");
}

}  // namespace
}  // namespace print
