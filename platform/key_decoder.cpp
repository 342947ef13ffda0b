#include "platform/key_decoder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cp437.h"

namespace platform {

namespace {

// The keys that arrive as escape sequences, each with its PC scan codes.
enum class Special {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kBackTab,
};

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by Special. Shifted cursor and editing keys give the plain code, as on a PC.
constexpr std::array<ScanCodes, 23> kScan = {{
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // PgUp
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
    {15, 15, 15, 15},     // Shift-Tab
}};

// Modifier bits as xterm counts them in its parameter (parameter = 1 + bits).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

std::string special_text(Special k, int mods) {
  const ScanCodes& s = kScan[static_cast<std::size_t>(k)];
  // Alt wins over Ctrl, Ctrl over Shift, as the PC keyboard BIOS reports them.
  if (mods & (kAlt | kMeta)) return extended(s.alt);
  if (mods & kCtrl) return extended(s.ctrl);
  if (mods & kShift) return extended(s.shift);
  return extended(s.plain);
}

// The outcome of looking at the front of the buffer.
struct Step {
  // kBroken: the bytes began a sequence that a byte which cannot stand in one broke off.
  enum Kind { kKey, kIgnore, kNeedMore, kBroken } kind = kIgnore;
  std::size_t length = 0;  // bytes consumed (kKey, kIgnore)
  std::string key;         // the key text (kKey)
  // For Alt through an ESC prefix: the key as an escape sequence, before modifiers.
  std::optional<Special> special;
  int mods = 0;
};

Step need_more() {
  Step s;
  s.kind = Step::kNeedMore;
  return s;
}
Step broken() {
  Step s;
  s.kind = Step::kBroken;
  return s;
}
Step ignore(std::size_t n) {
  Step s;
  s.kind = Step::kIgnore;
  s.length = n;
  return s;
}
Step key(std::size_t n, std::string k) {
  Step s;
  s.kind = Step::kKey;
  s.length = n;
  s.key = std::move(k);
  return s;
}
Step special_key(std::size_t n, Special sp, int mods) {
  Step s = key(n, special_text(sp, mods));
  s.special = sp;
  s.mods = mods;
  return s;
}

// The key of a VT220 / rxvt number sequence (CSI n ~). Shift-F1..F8 arrive as F13..F20.
std::optional<std::pair<Special, int>> tilde_key(int n) {
  switch (n) {
    case 1: case 7: return {{Special::kHome, 0}};
    case 2: return {{Special::kIns, 0}};
    case 3: return {{Special::kDel, 0}};
    case 4: case 8: return {{Special::kEnd, 0}};
    case 5: return {{Special::kPgUp, 0}};
    case 6: return {{Special::kPgDn, 0}};
    case 11: return {{Special::kF1, 0}};
    case 12: return {{Special::kF2, 0}};
    case 13: return {{Special::kF3, 0}};
    case 14: return {{Special::kF4, 0}};
    case 15: return {{Special::kF5, 0}};
    case 17: return {{Special::kF6, 0}};
    case 18: return {{Special::kF7, 0}};
    case 19: return {{Special::kF8, 0}};
    case 20: return {{Special::kF9, 0}};
    case 21: return {{Special::kF10, 0}};
    case 23: return {{Special::kF11, 0}};
    case 24: return {{Special::kF12, 0}};
    case 25: return {{Special::kF1, kShift}};
    case 26: return {{Special::kF2, kShift}};
    case 28: return {{Special::kF3, kShift}};
    case 29: return {{Special::kF4, kShift}};
    case 31: return {{Special::kF5, kShift}};
    case 32: return {{Special::kF6, kShift}};
    case 33: return {{Special::kF7, kShift}};
    case 34: return {{Special::kF8, kShift}};
    default: return std::nullopt;
  }
}

// Cursor and F1..F4 finals shared by CSI and SS3.
std::optional<Special> letter_key(char f) {
  switch (f) {
    case 'A': return Special::kUp;
    case 'B': return Special::kDown;
    case 'C': return Special::kRight;
    case 'D': return Special::kLeft;
    case 'H': return Special::kHome;
    case 'F': return Special::kEnd;
    case 'P': return Special::kF1;
    case 'Q': return Special::kF2;
    case 'R': return Special::kF3;
    case 'S': return Special::kF4;
    default: return std::nullopt;
  }
}

// rxvt: lower-case cursor finals, shifted after CSI and with Ctrl after SS3.
std::optional<Special> rxvt_cursor(char f) {
  switch (f) {
    case 'a': return Special::kUp;
    case 'b': return Special::kDown;
    case 'c': return Special::kRight;
    case 'd': return Special::kLeft;
    default: return std::nullopt;
  }
}

// xterm's modifier parameter: 1 + bits; 0 (absent) means none. nullopt: not a modifier.
std::optional<int> modifier_bits(int param) {
  if (param <= 1) return 0;
  if (param > 16) return std::nullopt;
  return param - 1;
}

constexpr std::size_t kLongestSequence = 64;

// A decimal parameter; long runs of digits saturate instead of overflowing.
int to_number(std::string_view digits) {
  int v = 0;
  for (char c : digits)
    if (v < 100000) v = v * 10 + (c - '0');
  return v;
}

// b starts with ESC [. Parameters 0x30..0x3F, intermediates 0x20..0x2F, a final 0x40..0x7E.
Step parse_csi(std::string_view b) {
  if (b.size() < 3) return need_more();
  // Linux console F1..F5: ESC [ [ A .. ESC [ [ E.
  if (b[2] == '[') {
    if (b.size() < 4) return need_more();
    if (b[3] >= 'A' && b[3] <= 'E')
      return special_key(4, static_cast<Special>(static_cast<int>(Special::kF1) + (b[3] - 'A')), 0);
    return ignore(4);
  }
  std::size_t i = 2;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  if (i >= kLongestSequence) return ignore(i);
  const std::string_view params = b.substr(2, i - 2);
  const bool private_marker = !params.empty() && params[0] >= '<' && params[0] <= '?';
  bool plain_number = !params.empty() && !private_marker;
  for (char c : params)
    if (c < '0' || c > '9') plain_number = false;
  // rxvt ends shifted keys with "$" right after the number, where other terminals would
  // put an intermediate byte.
  if (i < b.size() && b[i] == '$' && plain_number) {
    const auto k = tilde_key(to_number(params));
    if (!k) return ignore(i + 1);
    return special_key(i + 1, k->first, k->second | kShift);
  }
  const std::size_t intermediates_start = i;
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
  if (i >= b.size()) return i >= kLongestSequence ? ignore(i) : need_more();
  const char f = b[i];
  if (f < 0x40 || f > 0x7E) return broken();
  const std::size_t len = i + 1;
  // X10 mouse report: CSI M and three raw bytes.
  if (f == 'M' && params.empty() && intermediates_start == i) {
    if (b.size() < len + 3) return need_more();
    return ignore(len + 3);
  }
  if (private_marker || intermediates_start != i) return ignore(len);

  // Numbers separated by ";"; an empty one counts as 0.
  std::vector<int> p;
  {
    int v = 0;
    bool any = false;
    for (char c : params) {
      if (c == ';') {
        p.push_back(v);
        v = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        if (v < 100000) v = v * 10 + (c - '0');
        any = true;
      } else {
        return ignore(len);  // ":" sub-parameters: no key of ours
      }
    }
    if (any || !params.empty()) p.push_back(v);
  }
  auto param = [&](std::size_t n) { return n < p.size() ? p[n] : 0; };

  if (f == 'Z') return special_key(len, Special::kBackTab, 0);
  if (const auto k = letter_key(f)) {
    // xterm: CSI A, or CSI 1;m A with modifiers. A first parameter other than 1 is no key
    // (a cursor position report CSI row;col R must not read as F3).
    if (p.size() > 2 || (param(0) > 1)) return ignore(len);
    const auto mods = modifier_bits(param(1));
    if (!mods) return ignore(len);
    return special_key(len, *k, *mods);
  }
  if (const auto k = rxvt_cursor(f)) {
    if (!p.empty()) return ignore(len);
    return special_key(len, *k, kShift);
  }
  if (f == '~' || f == '^' || f == '@') {
    if (p.empty()) return ignore(len);
    const auto k = tilde_key(param(0));
    if (!k) return ignore(len);  // also the paste markers 200 and 201
    int mods = k->second;
    if (f == '^') mods |= kCtrl;
    if (f == '@') mods |= kCtrl | kShift;
    if (f == '~') {
      if (p.size() > 2) return ignore(len);
      const auto m = modifier_bits(param(1));
      if (!m) return ignore(len);
      mods |= *m;
    } else if (p.size() > 1) {
      return ignore(len);
    }
    return special_key(len, k->first, mods);
  }
  return ignore(len);  // focus, reports, keypad centre and all the rest
}

// b starts with ESC O: SS3, optionally a modifier digit, and one final byte.
Step parse_ss3(std::string_view b) {
  std::size_t i = 2;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9') ++i;
  if (i >= b.size()) return i >= kLongestSequence ? ignore(i) : need_more();
  const char f = b[i];
  if (f < 0x40 || f > 0x7E) return broken();
  const std::size_t len = i + 1;
  int mod_param = 0;
  for (std::size_t k = 2; k < i && mod_param < 1000; ++k) mod_param = mod_param * 10 + (b[k] - '0');
  const auto mods = modifier_bits(mod_param);
  if (!mods) return ignore(len);
  if (const auto k = letter_key(f)) return special_key(len, *k, *mods);
  if (const auto k = rxvt_cursor(f)) return special_key(len, *k, kCtrl);
  // The keypad in application mode sends its characters this way.
  static constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
  static constexpr std::string_view kKeypadChars = "*+,-./0123456789=";
  if (f == 'M') return key(len, "\r");
  if (const auto at = kKeypadFinals.find(f); at != std::string_view::npos)
    return key(len, std::string(1, kKeypadChars[at]));
  return ignore(len);
}

// b starts with ESC [ or ESC O.
Step parse_sequence(std::string_view b) {
  return b[1] == '[' ? parse_csi(b) : parse_ss3(b);
}

constexpr int kPilcrow = 0x14, kParagraph = 0x15;

Step parse_utf8(std::string_view b, bool timed_out) {
  const auto b0 = static_cast<unsigned char>(b[0]);
  const std::size_t n = (b0 & 0xE0) == 0xC0   ? 2
                        : (b0 & 0xF0) == 0xE0 ? 3
                        : (b0 & 0xF8) == 0xF0 ? 4
                                              : 1;
  if (n == 1) return ignore(1);  // a stray continuation byte or an invalid lead byte
  // The rest of the character may still be on its way.
  for (std::size_t k = 1; k < n; ++k) {
    if (k >= b.size()) return timed_out ? ignore(k) : need_more();
    if ((static_cast<unsigned char>(b[k]) & 0xC0) != 0x80) return ignore(k);  // cut short
  }
  std::size_t at = 0;
  const char32_t cp = cp437::decode_utf8(b.substr(0, n), at);
  // Overlong forms and surrogates are no characters; an overlong CR must not pass as Enter.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp == cp437::kBadUtf8 || cp < kSmallest[n] || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return ignore(n);
  const int c = cp437::from_unicode(cp);
  if (c < 0) {
    const std::string_view near = nearest_cp437(cp);
    return key(n, std::string(near.empty() ? kBellKey : near));
  }
  // Only "§" and "¶" of the control glyphs are text; the others would act as their keys.
  if ((c < 32 || c == 127) && c != kParagraph && c != kPilcrow) return key(n, std::string(kBellKey));
  return key(n, std::string(1, static_cast<char>(c)));
}

// The program knows ESC sequences only as the keys a terminal sends (CSI, SS3, and either
// behind another ESC for Alt). Anything else after an ESC was typed after it: the ESC key,
// then those bytes as keys of their own, so that fast typing loses nothing.
Step parse_escape(std::string_view b, bool timed_out) {
  const Step esc = key(1, "\x1b");
  if (b.size() == 1) return timed_out ? esc : need_more();
  const char c1 = b[1];
  if (c1 == '[' || c1 == 'O') {
    const Step s = parse_sequence(b);
    // Unfinished when nothing more comes, or broken off: typed, not sent by a key.
    if (s.kind == Step::kNeedMore) return timed_out ? esc : s;
    return s.kind == Step::kBroken ? esc : s;
  }
  if (c1 == '\x1b') {
    // ESC ESC [ ...: a sequence with Alt (rxvt, older xterm); else two ESC keys.
    if (b.size() == 2) return timed_out ? esc : need_more();
    if (b[2] != '[' && b[2] != 'O') return esc;
    const Step s = parse_sequence(b.substr(1));
    if (s.kind == Step::kNeedMore) return timed_out ? esc : need_more();
    if (s.kind == Step::kBroken) return esc;
    if (s.kind == Step::kIgnore) return ignore(1 + s.length);
    if (s.special) return special_key(1 + s.length, *s.special, s.mods | kAlt);
    return key(1 + s.length, s.key);  // keypad characters have no Alt form
  }
  return esc;
}

Step parse_one(std::string_view b, bool timed_out) {
  const auto c = static_cast<unsigned char>(b[0]);
  if (c == 0x1b) return parse_escape(b, timed_out);
  if (c == 0) return key(1, extended(3));  // Ctrl-@, as the PC reports it
  if (c == 127 || c == 8) return key(1, "\x08");
  if (c < 0x80) return key(1, std::string(1, static_cast<char>(c)));
  return parse_utf8(b, timed_out);
}

}  // namespace

std::string_view nearest_cp437(char32_t cp) {
  switch (cp) {
    case U'\u2010':  // hyphen
    case U'\u2011':  // non-breaking hyphen
    case U'\u2012':  // figure dash
    case U'\u2013':  // en dash
    case U'\u2014':  // em dash
    case U'\u2212':  // minus sign
      return "-";
    case U'\u201E':  // low double quotation mark
    case U'\u201C':
    case U'\u201D':
      return "\"";
    case U'\u201A':  // low single quotation mark
    case U'\u2018':
    case U'\u2019':
      return "'";
    case U'\u2026':  // ellipsis
      return "...";
    case U'\u20AC':  // euro sign
      return "EUR";
    default:
      return {};
  }
}

void KeyDecoder::feed(std::string_view bytes) { buffer_.append(bytes); }

KeyDecoder::Result KeyDecoder::next(std::string& out, bool timed_out) {
  std::size_t used = 0;
  Result result = Result::kEmpty;
  while (used < buffer_.size()) {
    Step s = parse_one(std::string_view(buffer_).substr(used), timed_out);
    if (s.kind == Step::kNeedMore) {
      result = Result::kNeedMore;
      break;
    }
    used += s.length;
    if (s.kind == Step::kKey) {
      out = std::move(s.key);
      result = Result::kKey;
      break;
    }
  }
  buffer_.erase(0, used);
  return result;
}

}  // namespace platform
