#include "app/shell/data_files.h"

#include <optional>
#include <span>
#include <string>

#include "app/shell/archive_conversion.h"
#include "app/shell/backup.h"
#include "app/shell/leftovers.h"
#include "app/shell/variables.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "recfiles/creation_files.h"
#include "recfiles/damaged_files.h"
#include "recfiles/net_io.h"
#include "recfiles/screen/screen.h"
#include "print/print.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/long_text.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "vars/vars.h"

namespace app {

namespace {

// One record file as it is created: the field list is given in up to two pieces, as it is
// put into the long text buffer.
struct XsamFileDefinition {
  int slot;
  std::string_view name;
  std::string_view description;
  std::string_view keys;
  std::string_view fields;
  std::string_view more_fields;
  std::int32_t capacity;
};

constexpr XsamFileDefinition kInvoices = {
    kInvoiceFile,
    "2_RNG.DAT",
    "KORV+ Rechnungen",
    "re_nr",
    "re_nr,re_adr,re_s,re_datum,re_sel,re_nr,re_rabatt,re_kuid,",
    "re_kommentar,re_mwstyp,re_text,re_abschlag,re_leistung,re_bestellnr",
    50};
// A field of the archive that files of the older record format lack.
constexpr std::string_view kArchiveNewField = "re_leistung";
constexpr XsamFileDefinition kTexts = {kTextFile,
                                       "2_TEXT.DAT",
                                       "KORV+ Texte",
                                       "te_name",
                                       "te_name,te_kommentar,te_vom,te_text,te_betreff",
                                       "",
                                       50};
constexpr XsamFileDefinition kOpenItems = {
    kOpenItemFile,
    "2_MAHN.DAT",
    "KORV+ Mahnungen",
    "ma_nr,ma_kuid",
    "ma_nr,ma_kuid,ma_adr,ma_stat,ma_dat,ma_bem,ma_vom,ma_betrag,ma_anrede,ma_buhaid",
    "",
    500};
constexpr XsamFileDefinition kArticles = {kArticleFile,
                                          "2_ARTI.DAT",
                                          "KORV+ Artikel",
                                          "ar_nr",
                                          "ar_nr,ar_bez,ar_ein,ar_netto,ar_brutto,ar_mws,ar_bem,",
                                          "ar_typ,ar_ek,ar_mindest,ar_bestand",
                                          1000};
constexpr XsamFileDefinition kCustomers = {
    kCustomerFile,
    "2_KUND.DAT",
    "KORV+ Kunden",
    "ku_such",
    "ku_such,ku_typ,ku_id,ku_adr,ku_tel,ku_umsatz,ku_anrede,ku_buha,ku_bem",
    "",
    1000};

constexpr std::string_view kDunningTextName = "2_MTEX.DAT";
constexpr std::string_view kDunningTextDescription = "KORV+ Mahntexte";
constexpr std::string_view kDunningTextFields = "mt_titel,mt_text";
constexpr std::int32_t kDunningTextRecords = 4;

void declare(std::span<const std::string_view> lists) {
  for (std::string_view list : lists) vars::V_DEFLIST(list);
}

// The field list goes to the runtime's first long text buffer, which the file object reads
// while it is defined.
const runtime::LongText& field_list(std::string_view first, std::string_view second = {}) {
  runtime::LongText& buffer = runtime::long_text_buffer(1);
  runtime::LONG_TEXT_SET(buffer, first, second);
  return buffer;
}

// A box about a damaged file (lines ending in "\\"), until a key.
void damaged_box(std::string_view name, std::string_view lines) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "Datei " + std::string(name) + ":\\" + std::string(lines) +
                                 std::string("Bitte Taste drücken!"_cp) + "\\");
  runtime::WAIT_KEY();
}

// A file under its own name that the program cannot have left so (our creation finishes
// under another name): damage or another program. It is kept beside it before anything
// is written. With its records readable (status "X" over a sound header) it is copied and
// reorganised like a file left in change; with a header that does not read it is renamed
// aside and a fresh file takes its place. False when it cannot be kept: the file is then
// left as it is and the program does not start.
enum class Found { kSound, kReorganise, kRenew };

bool keep_damaged(std::string_view name, Found found) {
  std::string kept_as;
  const int e = found == Found::kReorganise ? recfiles::copy_aside(name, kept_as)
                                            : recfiles::rename_aside(name, kept_as);
  if (e == 0 && found == Found::kReorganise && recfiles::mark_for_reorganisation(name) != 0) {
    damaged_box(name, "Die Datei ist beschädigt und\\kann nicht reorganisiert werden.\\"_cp);
    return false;
  }
  if (e != 0) {
    damaged_box(name, std::string("Die Datei ist beschädigt und\\kann nicht gesichert werden.\\"_cp) +
                          "DOS-Fehler " + std::to_string(e) + "\\");
    return false;
  }
  damaged_box(name, std::string("Die Datei ist beschädigt. Sie ist\\als "_cp) + kept_as +
                        " gesichert und\\" +
                        (found == Found::kReorganise ? std::string("wird jetzt reorganisiert.\\")
                                                     : std::string("wird neu angelegt.\\")));
  return true;
}

// How a record or block file under its own name is found, from the reading of its header
// (the error of INIT_EXISTING) and, for a record file, its status byte.
Found judge(std::string_view name, int header_error, bool record_file) {
  if (runtime::FILE_SIZE(name) == 0 || recfiles::header_unreadable(header_error))
    return Found::kRenew;
  if (header_error == 0 && record_file && recfiles::status_byte(name) == recfiles::kStatusUnfinished)
    return Found::kReorganise;
  return Found::kSound;
}

bool open_xsam(const XsamFileDefinition& definition) {
  DataFiles& files = data_files();
  recfiles::remove_creation_leftover(definition.name);
  // A file of a known older format is converted here, before its header is judged and
  // its definition checked: the invoice archive without the time of supply and the order.
  if (definition.slot == kInvoiceFile &&
      !convert_older_archive({definition.name, definition.description, definition.keys,
                              field_list(definition.fields, definition.more_fields),
                              kArchiveNewField}))
    return false;
  recfiles::XSAM& file = files.xsam[static_cast<std::size_t>(definition.slot)];
  bool create = !runtime::FILE_EXISTS(definition.name);
  if (!create) {
    file.INIT_EXISTING(definition.name, true);
    const Found found = judge(definition.name, file.error_code(), true);
    if (found != Found::kSound && !keep_damaged(definition.name, found)) return false;
    create = found == Found::kRenew;
    if (!create && file.error_code() == 0) file.OPEN_IO(false);
  }
  if (create) {
    file.INIT(definition.keys, field_list(definition.fields, definition.more_fields),
              definition.name, definition.description, definition.capacity, true);
    recfiles::XSAM_REPORT(file);
    if (file.error_code() != 0) return false;
    file.OPEN_IO(false);
  }
  recfiles::XSAM_REPORT(file);
  if (file.error_code() != 0) return false;
  files.opened[static_cast<std::size_t>(definition.slot)] = true;
  return true;
}

bool open_dunning_texts() {
  DataFiles& files = data_files();
  recfiles::BRAM& file = files.dunning_texts;
  recfiles::remove_creation_leftover(kDunningTextName);
  bool create = !runtime::FILE_EXISTS(kDunningTextName);
  if (!create) {
    recfiles::BRAM_INIT_EXISTING(file, kDunningTextName);
    const Found found = judge(kDunningTextName, file.error_code, false);
    if (found != Found::kSound && !keep_damaged(kDunningTextName, found)) return false;
    create = found == Found::kRenew;
    if (!create && file.error_code == 0) recfiles::BRAM_OPEN(file, false);
  }
  if (create) {
    recfiles::BRAM_INIT(file, field_list(kDunningTextFields), kDunningTextName,
                        kDunningTextDescription, kDunningTextRecords);
    recfiles::BRAM_REPORT(file);
    if (file.error_code != 0) return false;
    recfiles::BRAM_OPEN(file, false);
  }
  recfiles::BRAM_REPORT(file);
  if (file.error_code != 0) return false;
  files.dunning_texts_opened = true;
  return true;
}

// A report at the end of the program must not keep the remaining files from being closed
// when no key can come any more.
template <class Report>
void report_at_end(const Report& report) {
  try {
    report();
  } catch (const platform::InputEnded&) {
  }
}

// Every end of the program that is not the menu's own (end of input, a signal, a fatal
// error) closes what is still open, so that the files keep their status "J".
void close_open_files(int&, std::optional<runtime::ErrorLocation>&) {
  DataFiles& files = data_files();
  for (int i = 0; i < kXsamFileCount; ++i) {
    recfiles::XSAM& file = files.xsam[static_cast<std::size_t>(i)];
    if (!files.opened[static_cast<std::size_t>(i)] || !file.is_open()) continue;
    file.CLOSE();
    report_at_end([&] { recfiles::XSAM_REPORT(file); });
  }
  if (files.dunning_texts_opened && files.dunning_texts.open) {
    recfiles::BRAM_CLOSE(files.dunning_texts);
    report_at_end([&] { recfiles::BRAM_REPORT(files.dunning_texts); });
  }
}

// A job file that cannot be read is kept as <name>.DJB before the defaults replace it;
// when that copy cannot be made, the defaults hold for this run and the file stays.
void ensure_print_jobs() {
  if (print::DR_JOBS_LADEN() == 0) return;
  for (std::size_t i = 0; i < kJobNames.size(); ++i)
    print::DR_JOB_SETZEN(kFirstJob + static_cast<int>(i), kJobNames[i], 1, 0, 0, 0, 0, 0);
  const std::string& program = runtime::ctx().rt.program_name;
  const std::string job_file = program + ".DRJ";
  if (runtime::FILE_EXISTS(job_file) && runtime::FILE_SIZE(job_file) > 0 &&
      keep_backup(job_file, program + ".DJB", "Druckjobs") != 0)
    return;
  print::DR_JOBS_SPEICHERN();
}

}  // namespace

DataFiles& data_files() { return runtime::ctx().module<DataFiles>(); }

recfiles::XSAM& xsam_file(int which) {
  return data_files().xsam.at(static_cast<std::size_t>(which));
}

bool SETUP_DATA_FILES() {
  // Every record file of the program shows its progress and its errors in the boxes.
  recfiles::install_screen_progress();
  DataFiles& files = data_files();
  if (!files.exit_handler_installed) {
    runtime::install_exit_handler(close_open_files);
    files.exit_handler_installed = true;
  }

  declare(kCommonDeclarations);

  if (!open_xsam(kInvoices)) return false;
  declare(kTextDeclarations);
  if (!open_xsam(kTexts)) return false;
  declare(kOpenItemDeclarations);
  if (!open_xsam(kOpenItems)) return false;
  declare(kDunningTextDeclarations);
  if (!open_dunning_texts()) return false;
  declare(kArticleDeclarations);
  if (!open_xsam(kArticles)) return false;
  declare(kCustomerDeclarations);
  if (!open_xsam(kCustomers)) return false;

  vars::V_SET(var::r_zbe, 0, "1");
  vars::V_SET(var::r_tex1, 0, "1");
  vars::V_SET(var::r_tex2, 0, "");

  ensure_print_jobs();
  remove_leftover_temporaries();
  return true;
}

void CLOSE_DATA_FILES() {
  DataFiles& files = data_files();
  for (recfiles::XSAM& file : files.xsam) {
    file.CLOSE();
    recfiles::XSAM_REPORT(file);
  }
  recfiles::BRAM_CLOSE(files.dunning_texts);
  recfiles::BRAM_REPORT(files.dunning_texts);
}

}  // namespace app
