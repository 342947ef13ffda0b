// Writes the seed corpora of the fuzz targets: small valid files made by the programs' own
// writers, and a few damaged forms of them (cut short, one byte longer, a number or a
// length byte out of range, a status byte from a crash).
//
//   make_seeds <corpus directory>     writes <corpus directory>/<target>/<seed>
//
// Run once after a format change; its output is committed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/openitems/openitems.h"
#include "app/customers/customer_number.h"
#include "app/customers/customers.h"
#include "app/shell/master_data.h"
#include "app/shell/title_picture.h"
#include "fuzz/recfiles_fuzz.h"
#include "print/print.h"
#include "runtime/colours.h"
#include "runtime/long_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::literals;

fs::path g_root;

// The first long text buffer holding a field list, as the application passes it.
const runtime::LongText& field_list(std::string_view text) {
  runtime::LongText& b = runtime::long_text_buffer(1);
  if (b.capacity < text.size()) runtime::LONG_TEXT_ALLOC(b, static_cast<std::uint16_t>(text.size()));
  runtime::LONG_TEXT_SET(b, text);
  return b;
}

std::int64_t raw_long(const std::string& f, std::size_t at) {
  return recfiles::get_long(reinterpret_cast<const unsigned char*>(f.data() + at));
}
std::int64_t raw_word(const std::string& f, std::size_t at) {
  return recfiles::get_word(reinterpret_cast<const unsigned char*>(f.data() + at));
}

void put_seed(const std::string& target, const std::string& name, std::string_view bytes) {
  const fs::path dir = g_root / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string patched(std::string bytes, std::size_t at, std::string_view with) {
  if (at + with.size() > bytes.size()) bytes.resize(at + with.size(), '\0');
  bytes.replace(at, with.size(), with);
  return bytes;
}

// The usual damage of a file that was copied or written to a full disk.
void put_damaged(const std::string& target, const std::string& stem, const std::string& good) {
  put_seed(target, stem + "_short", good.substr(0, good.size() - 1));
  put_seed(target, stem + "_half", good.substr(0, good.size() / 2));
  put_seed(target, stem + "_longer", good + "\x1a");
}

// Runs a writer in a fresh session in the empty working directory and returns the bytes
// of the file it wrote.
std::string written(const std::string& file, const std::function<void()>& writer,
                    const std::vector<void (*)()>& modules = {print::DRUCKER_INIT}) {
  fuzz::clear_work_dir();
  fuzz::Session session;
  if (!session.start(modules)) fuzz::fault("the modules did not start");
  fuzz::run_orderly(writer);
  const std::string bytes = fuzz::read_file(file);
  if (bytes.empty()) fuzz::fault("the writer wrote no " + file);
  return bytes;
}

// ---- colour file ------------------------------------------------------------------------

void colour_seeds() {
  const std::string t = "colour_file_fuzz";
  auto file = [] { return std::string(runtime::kColourFileHeader) + runtime::encode_roles(); };
  const std::string defaults = written("C.VID", [&] {
    runtime::DEFAULT_ROLES();
    fuzz::write_file("C.VID", file());
  });
  put_seed(t, "defaults.vid", defaults);
  put_seed(t, "changed.vid", written("C.VID", [&] {
             runtime::DEFAULT_ROLES();
             runtime::DEFINE_ROLE(1, "Untergrund blau", 15, 1, 14, 1, 7, 0);
             runtime::DEFINE_ROLE(8, "Kopf", 0, 15, 15, 0, 0, 7);
             runtime::DEFINE_ROLE(64, "Letzte Rolle mit", 8, 8, 9, 9, 15, 15);
             fuzz::write_file("C.VID", file());
           }));
  put_damaged(t, "defaults", defaults);
  put_seed(t, "header_not_1a.vid", patched(defaults, 28, "\x1b"));
  put_seed(t, "name_length_255.vid", patched(defaults, 29, "\xff"));
  put_seed(t, "colours_255.vid", patched(defaults, 29 + 17, "\xff\xff\xff\xff\xff\xff"));
}

// ---- channel and job files ----------------------------------------------------------------

void channel_seeds() {
  const std::string t = "channel_file_fuzz";
  const std::string defaults = written("VOXRAN.DRK", [] { print::DR_KANAELE_SPEICHERN(); });
  put_seed(t, "defaults.drk", defaults);
  const std::string set = written("VOXRAN.DRK", [] {
    auto& ch = print::state().channels;
    ch[1] = {"Nadeldrucker", "EPSONFX", "LPT1", false, true, true, true};
    ch[2] = {"Laser", "HPLJ2", "BIOS_LPT2", false, true, false, true};
    ch[3] = {"Datei", "ASCIIWIN", "EXPORT*.TXT", true, false, false, false};
    ch[6] = {"Eigener Treiber", "MEIN.DTD", "PRN", false, false, true, false};
    ch[7] = {"Nichts", "", "nul:", false, false, false, false};
    ch[32] = {"POSTSCRIPT", "PS", "PS.OUT", false, false, false, true};
    print::DR_KANAELE_SPEICHERN();
  });
  put_seed(t, "set.drk", set);
  put_damaged(t, "set", set);
  put_seed(t, "name_length_21.drk", patched(set, 31 + 77, "\x15"));
  put_seed(t, "flag_2.drk", patched(set, 31 + 77 + 73, "\x02"));
  put_seed(t, "header_version.drk", patched(set, 27, "2.00"));
}

void job_seeds() {
  const std::string t = "job_file_fuzz";
  const std::string defaults = written("VOXRAN.DRJ", [] { print::DR_JOBS_SPEICHERN(); });
  put_seed(t, "defaults.drj", defaults);
  const std::string set = written("VOXRAN.DRJ", [] {
    const char* names[] = {"ARTIKELLISTEN", "KUNDENLISTEN", "KUNDENETIKETTEN",
                           "TEXTPROGRAMM BRIEFE", "OP-LISTEN", "MAHNUNGEN", "RECHNUNGSABLAGE",
                           "FAKTURABELEGE"};
    for (int j = 2; j <= 9; ++j) print::DR_JOB_SETZEN(j, names[j - 2], 1, 0, 0, 0, 0, 0);
    print::DR_JOB_SETZEN(3, "KUNDENLISTEN", 1, 4, 0, 0, 0, 0);
    print::DR_JOB_SETZEN(4, "KUNDENETIKETTEN", 2, 0, 5, 0, 0, 0);
    print::DR_JOB_SETZEN(5, "BRIEFE", 1, 2, 3, 4, 5, 32);
    print::DR_JOB_SETZEN(6, "OHNE KANAL", 0, 0, 0, 0, 0, 0);
    auto& jobs = print::state().jobs;
    jobs[9].paper = "Rechnungsformular A4";
    jobs[9].width = 136;
    print::DR_JOBS_SPEICHERN();
  });
  put_seed(t, "korvalis.drj", set);
  put_damaged(t, "korvalis", set);
  put_seed(t, "channel_33.drj", patched(set, 28 + 5 * 56 + 50, "\x21"));
  put_seed(t, "paper_length_27.drj", patched(set, 28 + 9 * 56 + 21, "\x1b"));
  put_seed(t, "width_negative.drj", patched(set, 28 + 9 * 56 + 48, "\x00\x80"sv));
}

// ---- driver files -----------------------------------------------------------------------

void driver_seeds() {
  const std::string t = "driver_file_fuzz";
  std::string epson;
  for (const auto& d : print::builtin_drivers()) {
    const std::string name(d.name);
    const std::string bytes = written("OUT.DTD", [&] {
      print::builtin_driver(name, print::state().driver);
      print::DR_TREIBER_SPEICHERN("OUT.DTD");
    });
    put_seed(t, name + ".dtd", bytes);
    if (name == "EPSONFX") epson = bytes;
  }
  put_damaged(t, "EPSONFX", epson);
  put_seed(t, "slot_name_length_7.dtd", patched(epson, 31 + 2 * 24, "\x07"));
  put_seed(t, "sequence_length_17.dtd", patched(epson, 31 + 3 * 24 + 7, "\x11"));
  put_seed(t, "character_length_255.dtd", patched(epson, 1567 + 129 * 17, "\xff"));
  put_seed(t, "header_version.dtd", patched(epson, 27, "1.01"));
}

// ---- dr_count.dat -----------------------------------------------------------------------

void counter_seeds() {
  const std::string t = "counter_file_fuzz";
  put_seed(t, "written", written("dr_count.dat", [] { print::DR_ZAEHLER(); }));
  for (auto [name, text] : std::map<std::string, std::string>{
           {"last", "9999\r\n"},
           {"above_last", "10000\r\n"},
           {"zero", "0\r\n"},
           {"negative", "-17\r\n"},
           {"blanks_around", "  42  \r\nmore\r\n"},
           {"no_line_end", "123"},
           {"not_a_number", "abc\r\n"},
           {"huge", "99999999999999999999999\r\n"},
           {"ctrl_z", "77\x1a"},
           {"empty_first_line", "\r\n5\r\n"},
       })
    put_seed(t, name, text);
}

// ---- record files ----------------------------------------------------------------------

const std::vector<void (*)()> kRecfileModules = {print::DRUCKER_INIT,     vars::VARS_INIT,
                                                  masks::MASKED2_INIT,     recfiles::NET_IO_INIT,
                                                  recfiles::NET_BRAM_INIT, recfiles::NET_XSAM_INIT};

struct XsamSeed {
  std::string name;
  std::string declarations;
  std::string keys;
  std::string fields;
  std::int32_t capacity;
  std::vector<std::vector<std::pair<std::string, std::string>>> records;
  bool close = true;  // false: the program ends without CLOSE after its changes
};

std::string xsam_file(const XsamSeed& s) {
  return written(
      "X.DAT",
      [&] {
        vars::V_DEFLIST(s.declarations);
        recfiles::XSAM x;
        x.INIT(s.keys, field_list(s.fields), "X.DAT", "Fuzz " + s.name,
               s.capacity, true);
        x.OPEN_IO(false);
        if (x.error_code() != 0) fuzz::fault("seed " + s.name + ": OPEN_IO failed");
        for (const auto& record : s.records) {
          x.CLEARVARS();
          for (const auto& [var, value] : record) vars::V_SET(var, 1, value);
          x.ADDREC();
          if (x.error_code() != 0) fuzz::fault("seed " + s.name + ": ADDREC failed");
        }
        if (s.close) x.CLOSE();
      },
      kRecfileModules);
}

// The same file under an MSAM (two indexes) or SSAM (one index) header: the first block of
// numbers in the older order, the descriptors directly after it, the body unchanged.
std::string older_kind(const std::string& xsam, int kind) {
  const int n = static_cast<int>(raw_word(xsam, 52));
  const int m = static_cast<int>(raw_word(xsam, 54));
  std::string h = recfiles::kind_text(kind) + xsam.substr(27, 21);
  for (int i = 0; i < n; ++i) recfiles::put_word(h, static_cast<std::int16_t>(raw_long(xsam, 72 + 12 * i)));
  recfiles::put_word(h, static_cast<std::int16_t>(raw_long(xsam, 60)));  // R
  recfiles::put_word(h, static_cast<std::int16_t>(m));
  recfiles::put_word(h, static_cast<std::int16_t>(raw_long(xsam, 56)));  // C
  recfiles::put_long(h, static_cast<std::int32_t>(raw_long(xsam, 48)));  // D
  h += xsam.substr(static_cast<std::size_t>(72 + 12 * n), static_cast<std::size_t>(35 * (n + m)));
  h.resize(3600, ' ');
  return h + xsam.substr(3600);
}

void xsam_seeds() {
  const std::string t = "xsam_file_fuzz";
  const XsamSeed customers{
      "kunden",
      "k_such|S10],k_typ|S2],k_id|N4],k_adr|S40[6]],k_umsatz|B8:2],k_bem|S20[2]]",
      "k_such",
      "k_such,k_typ,k_id,k_adr,k_umsatz,k_bem",
      4,
      {{{"k_such", "MEIER"}, {"k_id", "17"}, {"k_adr", "Meier GmbH"}, {"k_umsatz", "1234.5"}},
       {{"k_such", "ADLER"}, {"k_id", "3"}, {"k_adr", "Adler & S\x94hne"}},
       {{"k_such", "ZANDER"}, {"k_typ", "EK"}}}};
  const std::string kunden = xsam_file(customers);
  put_seed(t, "kunden.dat", kunden);
  XsamSeed crashed = customers;
  crashed.close = false;
  put_seed(t, "kunden_not_closed.dat", xsam_file(crashed));
  put_seed(t, "kunden_status_n.dat", patched(kunden, 3600, "N"));
  put_seed(t, "kunden_status_x.dat", patched(kunden, 3600, "X"));
  put_seed(t, "kunden_order_out_of_range.dat",
           patched(kunden, static_cast<std::size_t>(raw_long(kunden, 76)), "\x09\x00"sv));
  put_seed(t, "kunden_capacity_30001.dat", patched(kunden, 56, "\x31\x75\x00\x00"sv));
  put_seed(t, "kunden_field_count_0.dat", patched(kunden, 54, "\x00\x00"sv));
  put_damaged(t, "kunden", kunden);

  const XsamSeed articles{
      "artikel",
      "a_nr|S6],a_gruppe|S3],a_text|S30[2]],a_preis|B7:2],a_bestand|K6:1],a_datum|T3],"
      "a_dat2|D3],a_flag|L],a_zeit|Z2],a_h|H]",
      "a_nr,a_gruppe,a_text",
      "a_nr,a_gruppe,a_text,a_preis,a_bestand,a_datum,a_dat2,a_flag,a_zeit,a_h",
      5,
      {{{"a_nr", "100"}, {"a_gruppe", "B"}, {"a_text", "Schraube"}, {"a_preis", "0.15"}},
       {{"a_nr", "200"}, {"a_gruppe", "A"}, {"a_text", "Mutter"}, {"a_datum", "01.02.93"}},
       {{"a_nr", "300"}, {"a_gruppe", "A"}, {"a_text", "\x8e" "rmel"}}}};
  const std::string artikel = xsam_file(articles);
  put_seed(t, "artikel_3_indexes.dat", artikel);
  put_seed(t, "artikel_status_n.dat", patched(artikel, 3600, "N"));

  const XsamSeed five{"fuenf",
                      "f1|S2],f2|S2],f3|S2],f4|S2],f5|S2],f6|S4]",
                      "f1,f2,f3,f4,f5",
                      "f1,f2,f3,f4,f5,f6",
                      3,
                      {{{"f1", "b"}, {"f2", "a"}, {"f3", "c"}, {"f4", "c"}, {"f5", "b"}},
                       {{"f1", "a"}, {"f2", "b"}, {"f3", "a"}}}};
  put_seed(t, "five_indexes.dat", xsam_file(five));

  const XsamSeed two{"zwei",
                     "m_a|S4],m_b|S3],m_text|S5]",
                     "m_a,m_b",
                     "m_a,m_b,m_text",
                     4,
                     {{{"m_a", "BBBB"}, {"m_b", "yy"}, {"m_text", "zwei"}},
                      {{"m_a", "AAAA"}, {"m_b", "xx"}, {"m_text", "eins"}}}};
  const std::string msam = older_kind(xsam_file(two), recfiles::kKindMsam);
  put_seed(t, "msam.dat", msam);
  put_seed(t, "msam_status_n.dat", patched(msam, 3600, "N"));
  XsamSeed one = two;
  one.name = "eins";
  one.keys = "m_a";
  const std::string ssam = older_kind(xsam_file(one), recfiles::kKindSsam);
  put_seed(t, "ssam.dat", ssam);
  put_seed(t, "ssam_status_n.dat", patched(ssam, 3600, "N"));
}

void bram_seeds() {
  const std::string t = "bram_file_fuzz";
  auto bram_file = [](const std::string& declarations, const std::string& fields,
                      std::int32_t count, const std::vector<std::pair<std::string, std::string>>& values) {
    return written(
        "B.DAT",
        [&] {
          vars::V_DEFLIST(declarations);
          recfiles::BRAM b;
          recfiles::BRAM_INIT(b, field_list(fields), "B.DAT", "Fuzz", count);
          recfiles::BRAM_OPEN(b, false);
          if (b.error_code != 0) fuzz::fault("BRAM seed: BRAM_OPEN failed");
          for (std::int32_t n = 1; n <= count && n <= static_cast<std::int32_t>(values.size()); ++n) {
            vars::V_SET(values[n - 1].first, 1, values[n - 1].second);
            recfiles::BRAM_WRITE(b, n);
          }
          recfiles::BRAM_CLOSE(b);
        },
        kRecfileModules);
  };
  const std::string texts = bram_file("mt_text|S60[4]],mt_stufe|N1]", "mt_text,mt_stufe", 4,
                                      {{"mt_text", "Erste Mahnung"}, {"mt_stufe", "2"}});
  put_seed(t, "mahntexte.dat", texts);
  put_damaged(t, "mahntexte", texts);
  put_seed(t, "record_count_0.dat", patched(texts, 50, std::string(4, '\0')));
  put_seed(t, "many_types.dat",
           bram_file("b_s|S5],b_n|N3],b_b|B6:2],b_t|T3],b_d|D1],b_l|L]", "b_s,b_n,b_b,b_t,b_d,b_l", 3,
                     {{"b_s", "abc"}, {"b_n", "12"}, {"b_b", "3.5"}}));
}

// ---- title picture ----------------------------------------------------------------------

// The program only reads CVS pictures; this packs one: runs for repeated bytes (and for
// every 81h), other bytes as they are.
std::string pack_plane(const std::vector<std::uint8_t>& plane) {
  std::string out;
  for (std::size_t i = 0; i < plane.size();) {
    std::size_t n = 1;
    while (i + n < plane.size() && plane[i + n] == plane[i] && n < 65535) ++n;
    if (n >= 4 || plane[i] == app::kRunMark) {
      out += static_cast<char>(app::kRunMark);
      out += static_cast<char>(plane[i]);
      recfiles::put_word(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(n)));
    } else {
      out.append(n, static_cast<char>(plane[i]));
    }
    i += n;
  }
  return out;
}

std::string cvs_file(const std::array<std::vector<std::uint8_t>, 4>& planes,
                     const std::array<app::Rgb, 16>& palette) {
  std::string packed[4];
  std::string out(app::kCvsSignature);
  out += std::string(2, '\0');
  for (int k = 0; k < 4; ++k) {
    packed[k] = pack_plane(planes[k]);
    recfiles::put_word(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(packed[k].size())));
  }
  for (const app::Rgb& c : palette) {
    out += static_cast<char>(c.blue);
    out += static_cast<char>(c.green);
    out += static_cast<char>(c.red);
    out += '\0';
  }
  for (const auto& p : packed) out += p;
  return out;
}

void title_seeds() {
  const std::string t = "title_picture_fuzz";
  std::array<app::Rgb, 16> palette;
  for (int c = 0; c < 16; ++c)
    palette[c] = {static_cast<std::uint8_t>(c * 4), static_cast<std::uint8_t>(63 - c * 4),
                  static_cast<std::uint8_t>((c * 21) % 64)};
  std::array<std::vector<std::uint8_t>, 4> stripes;
  for (int k = 0; k < 4; ++k) {
    stripes[k].assign(app::kPlaneBytes, 0);
    // Horizontal bands of the 16 colours, 30 rows each, with a frame of 81h bytes.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 80; ++x)
        stripes[k][static_cast<std::size_t>(y * 80 + x)] =
            (x == 0 || x == 79) ? 0x81 : (((y / 30) >> k) & 1) ? 0xFF : 0x00;
  }
  const std::string bands = cvs_file(stripes, palette);
  put_seed(t, "bands.cvs", bands);
  std::array<std::vector<std::uint8_t>, 4> blank;
  for (auto& p : blank) p.assign(app::kPlaneBytes, 0);
  put_seed(t, "black.cvs", cvs_file(blank, {}));
  put_seed(t, "signature_not_1a.cvs", patched(bands, 18, "\x1b"));
  put_seed(t, "intensity_64.cvs", patched(bands, 29 + 4 * 5 + 1, "\x40"));
  put_seed(t, "plane_too_long.cvs", patched(bands, 21, "\xb9\x88"));  // 35001
  put_seed(t, "run_length_0.cvs", patched(bands, 93, "\x81\x07\x00\x00"sv));
  put_seed(t, "run_cut_off.cvs", bands.substr(0, bands.size() - 2));
  put_seed(t, "header_only.cvs", bands.substr(0, 93));
}

// ---- master data -------------------------------------------------------------------------

void master_data_seeds() {
  const std::string t = "master_data_fuzz";
  const std::string file(app::kMasterDataFile);
  auto declare = [] {
    vars::V_DEFLIST("st_gross|S35],st_kopf|S70[3],st_tex|S55[10],st_bed|S55[10]");
    vars::V_DEFLIST("st_adr|S40[10],st_mwst|S4[3],st_ort|S30],st_zeilen|N3]");
  };
  const std::vector<void (*)()> modules = {print::DRUCKER_INIT, vars::VARS_INIT};
  put_seed(t, "new.dat", written(file, [&] {
             declare();
             app::LOAD_MASTER_DATA();
             app::SAVE_MASTER_DATA();
           }, modules));
  const std::string filled = written(file, [&] {
    declare();
    app::LOAD_MASTER_DATA();
    vars::V_SET("st_gross", 1, "M\x81ller & S\x94hne GmbH");
    vars::V_SET("st_kopf", 1, "Hauptstra\xe1" "e 1, 12345 Stadt");
    vars::V_SET("st_tex", 3, "Vielen Dank f\x81r Ihren Auftrag.");
    vars::V_SET("st_bed", 1, "Zahlbar innerhalb 14 Tagen ohne Abzug.");
    vars::V_SET("st_adr", 6, "Tel. 01234/5678");
    vars::V_SET("st_mwst", 1, "19");
    vars::V_SET("st_ort", 1, "Stadt");
    vars::V_SET("st_zeilen", 1, "0");
    app::SAVE_MASTER_DATA();
  }, modules);
  put_seed(t, "filled.dat", filled);
  put_seed(t, "filled_cut.dat", filled.substr(0, filled.size() / 3));
  put_seed(t, "header_lower_case.dat", patched(filled, 0, "korv+"));
  std::string lf_only;
  for (char c : filled)
    if (c != '\r') lf_only += c;
  put_seed(t, "lf_only.dat", lf_only);
  put_seed(t, "ctrl_z.dat", patched(filled, filled.size() / 2, "\x1a"));
  put_seed(t, "offset_999.dat", [&] {
    std::string s = filled;
    const std::size_t last = s.rfind("\r\n", s.size() - 3);
    return s.substr(0, last + 2) + "999\r\n";
  }());
}

// ---- invoice journal ----------------------------------------------------------------------

void journal_seeds() {
  const std::string t = "journal_fuzz";
  namespace oi = app::openitems;
  const std::string journal = written(std::string(oi::kJournalFile), [] {
    oi::JournalLine line;
    line.marker = std::string(oi::kInvoiceMarker);
    line.number = "00000001";
    line.date = "01.12.26";
    line.name = "M\x81ller & S\x94hne GmbH";
    line.document = "RECHNUNG 00000001";
    line.final_amount = 226.5;
    line.base = {100, 100, 0};
    line.vat = {19, 7.5, 0};
    oi::append_journal_line(line);
    line.marker = std::string(oi::kCreditNoteMarker);
    line.number = "00000002";
    line.name = "Direktfakturierung";
    line.document = "GUTSCHRIFT 00000002";
    line.final_amount = -119;
    line.base = {-100, 0, 0};
    line.vat = {-19, 0, 0};
    oi::append_journal_line(line);
  }, {print::DRUCKER_INIT, vars::VARS_INIT});
  put_seed(t, "two_lines.dat", journal);
  put_seed(t, "cut_line.dat", journal.substr(0, journal.size() - 40));
  put_seed(t, "ctrl_z.dat", journal.substr(0, journal.size() / 2 + 1) + "\x1a" +
                                journal.substr(journal.size() / 2 + 1));
  std::string lf_only;
  for (char c : journal)
    if (c != '\r') lf_only += c;
  put_seed(t, "lf_only.dat", lf_only);
  put_seed(t, "short_line.dat", journal.substr(0, 60) + "\r\n");
}

}  // namespace

// ---- customer number ----------------------------------------------------------------------

void customer_number_seeds() {
  const std::string t = "customer_number_fuzz";
  const std::string file(app::customers::kNumberFile);
  const std::string first = written(file, [] { app::customers::NEXT_CUSTOMER_NUMBER(); });
  put_seed(t, "first.dat", first);
  put_seed(t, "lf_only.dat", first.substr(0, first.size() - 2) + "\n");
  put_seed(t, "no_line_end.dat", first.substr(0, first.size() - 2));
  put_seed(t, "ctrl_z.dat", first.substr(0, first.size() - 2) + "\x1a");
  put_seed(t, "last.dat", written(file, [&] {
             fuzz::write_file(file, "9998\r\n");
             app::customers::NEXT_CUSTOMER_NUMBER();
           }));
  put_seed(t, "garbage.dat", "12ab\r\n   7\r\n");
  put_seed(t, "empty.dat", "");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <corpus directory>\n");
    return 2;
  }
  g_root = fs::absolute(argv[1]);
  colour_seeds();
  channel_seeds();
  job_seeds();
  driver_seeds();
  counter_seeds();
  xsam_seeds();
  bram_seeds();
  title_seeds();
  master_data_seeds();
  journal_seeds();
  customer_number_seeds();
  std::printf("seeds written to %s\n", g_root.c_str());
  return 0;
}
