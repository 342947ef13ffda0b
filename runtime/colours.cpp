#include "runtime/colours.h"

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/context.h"

namespace runtime {

namespace {

struct DefaultRole {
  std::string_view name;
  std::uint8_t cf, cb, af, ab, mf, mb;
};

constexpr DefaultRole kDefaults[] = {
    {"Unsichtbar      "_cp, 0, 0, 0, 0, 0, 0},
    {"Untergrund grün "_cp, 15, 2, 15, 2, 7, 0},
    {"Untergrund rot  "_cp, 15, 4, 15, 4, 7, 0},
    {"Untergrund lila "_cp, 15, 5, 15, 5, 7, 0},
    {"Fensterrand grün"_cp, 0, 2, 0, 2, 7, 0},
    {"Fensterrand rot "_cp, 0, 4, 0, 4, 7, 0},
    {"Fensterrand lila"_cp, 0, 5, 0, 5, 7, 0},
    {"Fenster Grund   "_cp, 0, 7, 0, 7, 7, 0},
    {"Fenster Kopf    "_cp, 15, 4, 15, 4, 0, 7},
    {"Fenster Text    "_cp, 0, 7, 0, 7, 7, 0},
    {"Fenster Titel   "_cp, 1, 7, 1, 7, 15, 0},
    {"Fenster Text Hi "_cp, 10, 7, 10, 7, 15, 0},
    {"Fenster Cursor  "_cp, 15, 1, 15, 1, 0, 7},
    {"Fenster Text Inv"_cp, 7, 0, 7, 0, 0, 7},
    {"Edit Untergrund "_cp, 0, 6, 0, 6, 7, 0},
    {"Edit Cursor     "_cp, 15, 0, 15, 0, 0, 7},
    {"Fehlermeldung   "_cp, 14, 4, 14, 4, 0, 7},
    {"Fusszeile       "_cp, 0, 7, 0, 7, 0, 7},
    {"Fusszeile Hi    "_cp, 10, 7, 10, 7, 0, 7},
    {"POPDOWN (blau)  "_cp, 15, 1, 15, 1, 0, 7},
    {"POPDOWN (grün)  "_cp, 15, 2, 15, 2, 0, 7},
    {"POPDOWN (rot)   "_cp, 15, 4, 15, 4, 0, 7},
    {"Liste Untergrund"_cp, 7, 0, 7, 0, 7, 0},
    {"Liste FeTitel   "_cp, 15, 4, 15, 4, 0, 7},
    {"Liste Titel     "_cp, 10, 0, 15, 0, 15, 0},
    {"Liste Fehler    "_cp, 12, 0, 15, 0, 15, 0},
    {"Liste Text      "_cp, 7, 0, 7, 0, 7, 0},
    {"Liste Text Hi   "_cp, 15, 0, 15, 0, 15, 0},
    {"Liste Cursor    "_cp, 7, 1, 15, 3, 0, 7},
    {"Liste Cursor Hi "_cp, 15, 1, 15, 3, 0, 7},
    {"Liste Text Dark "_cp, 9, 0, 9, 0, 7, 0},
    {"Schatten        "_cp, 9, 0, 9, 0, 7, 0},
    {"ATTR blau/sw.   "_cp, 1, 0, 1, 0, 7, 0},
    {"ATTR rot/sw.    "_cp, 4, 0, 4, 0, 7, 0},
    {"ATTR grün/sw.   "_cp, 2, 0, 2, 0, 7, 0},
    {"ATTR cyan/sw.   "_cp, 3, 0, 3, 0, 7, 0},
    {"ATTR magenta/sw."_cp, 5, 0, 5, 0, 7, 0},
    {"ATTR gelb/sw.   "_cp, 6, 0, 6, 0, 7, 0},
    {"ATTR weiß/sw.   "_cp, 7, 0, 7, 0, 7, 0},
    {"ATTR grau/sw.   "_cp, 8, 0, 8, 0, 7, 0},
    {"ATTR hlblau/sw. "_cp, 9, 0, 9, 0, 15, 0},
    {"ATTR hlrot/sw.  "_cp, 12, 0, 12, 0, 15, 0},
    {"ATTR hlgrün/sw. "_cp, 10, 0, 10, 0, 15, 0},
    {"ATTR hlcyan/sw. "_cp, 11, 0, 11, 0, 15, 0},
    {"ATTR hlmgnta/sw."_cp, 13, 0, 13, 0, 15, 0},
    {"ATTR hlgelb/sw. "_cp, 14, 0, 14, 0, 15, 0},
    {"ATTR hlweiß/sw. "_cp, 15, 0, 15, 0, 15, 0},
};
static_assert(std::size(kDefaults) == 47);

}  // namespace

void DEFAULT_ROLES() {
  auto& roles = ctx().rt.roles;
  for (int i = 0; i < kRoleCount; ++i) {
    if (i < 47) {
      const auto& d = kDefaults[i];
      roles[i] = {std::string(d.name), d.cf, d.cb, d.af, d.ab, d.mf, d.mb};
    } else {
      roles[i] = {"UNUSED", 7, 0, 7, 0, 7, 0};
    }
  }
}

void DEFINE_ROLE(int number, std::string_view name, int cf, int cb, int af, int ab, int mf,
                 int mb) {
  if (number < 0 || number >= kRoleCount) return;
  auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  ctx().rt.roles[number] = {std::string(name.substr(0, 16)), b(cf), b(cb), b(af), b(ab), b(mf),
                            b(mb)};
}

std::string encode_roles() {
  std::string out;
  out.reserve(65 * kRoleRecordBytes);
  for (const auto& r : ctx().rt.roles) {
    std::string rec(kRoleRecordBytes, '\0');
    const std::size_t n = std::min<std::size_t>(r.name.size(), 16);
    rec[0] = static_cast<char>(n);
    r.name.copy(rec.data() + 1, n);
    rec[17] = static_cast<char>(r.colour_fg);
    rec[18] = static_cast<char>(r.colour_bg);
    rec[19] = static_cast<char>(r.alt_fg);
    rec[20] = static_cast<char>(r.alt_bg);
    rec[21] = static_cast<char>(r.mono_fg);
    rec[22] = static_cast<char>(r.mono_bg);
    out += rec;
  }
  return out;
}

void decode_roles(std::string_view bytes) {
  auto& roles = ctx().rt.roles;
  for (int i = 0; i < kRoleCount; ++i) {
    std::string_view rec = bytes.substr(i * kRoleRecordBytes, kRoleRecordBytes);
    auto u = [&](int k) { return static_cast<std::uint8_t>(rec[k]); };
    // A length byte beyond 16 would reach into the colour bytes; the name is cut there.
    const std::size_t n = std::min<std::size_t>(u(0), 16);
    roles[i] = {std::string(rec.substr(1, n)), u(17), u(18), u(19), u(20), u(21), u(22)};
  }
}

void LOAD_COLOURS(std::string_view file_name) {
  DEFAULT_ROLES();
  const std::string name = file_name.empty() ? std::string("video.dta") : std::string(file_name);
  std::string bytes;
  // Read at most one byte more than a good file holds; only the first 1524 are used.
  if (!platform::read_file_prefix(name, kColourFileBytes, bytes)) return;
  if (bytes.size() < kColourFileHeader.size() ||
      std::string_view(bytes).substr(0, kColourFileHeader.size()) != kColourFileHeader)
    return;
  if (bytes.size() < static_cast<std::size_t>(kColourFileBytes)) return;  // short: defaults
  // Colours are 0..15; a larger byte would spill into the background of the attribute, so
  // such a file counts as damaged.
  for (int i = 0; i < kRoleCount; ++i)
    for (int k = 17; k < kRoleRecordBytes; ++k)
      if (static_cast<unsigned char>(bytes[kColourFileHeader.size() + i * kRoleRecordBytes + k]) > 15)
        return;
  decode_roles(std::string_view(bytes).substr(kColourFileHeader.size()));
}

ColourPair role_pair(int role) {
  const auto& rt = ctx().rt;
  const ColourRole& r = rt.roles[static_cast<std::size_t>(role) % kRoleCount];
  if (rt.colour_flag == 0) return {r.mono_fg, r.mono_bg};
  if (rt.display_mode == 2) return {r.colour_fg, r.colour_bg};
  return {r.alt_fg, r.alt_bg};
}

std::uint8_t role_raw_attribute(int role) {
  const ColourPair p = role_pair(role);
  return static_cast<std::uint8_t>((p.bg << 4) + p.fg);
}

}  // namespace runtime
