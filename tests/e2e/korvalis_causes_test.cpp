// Messages that name the cause, in the real program: a master-data file cut short, a journal
// that is a link, a full file that a full disk cannot enlarge, the refusal written to a pipe,
// a terminal too small, a customer number file without a number. And fast typing: ESC and a
// key in one burst do what the two keys do one after the other.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/shell/data_files.h"
#include "app/shell/shell.h"
#include "platform/headless_console.h"
#include "recfiles/recfiles.h"
#include "runtime/context.h"
#include "runtime/startup.h"
#include "tests/e2e/data_files.h"
#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "vars/vars.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
constexpr Duration kStartTimeout{20000};

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The first lines of a master-data file; the rest is missing.
std::string master_data_cut_short() {
  std::vector<std::string> lines = {"KORV+ Stammdaten", "Muster GmbH"};
  while (lines.size() < 20) lines.push_back("");
  return crlf_lines(lines);
}

// The open-item file with every slot in use.
void fill_open_items() {
  recfiles::XSAM& file = app::xsam_file(app::kOpenItemFile);
  for (int n = 1; n <= file.capacity(); ++n) {
    file.CLEARVARS();
    vars::V_SET("ma_nr", 1, std::to_string(10000000 + n));
    vars::V_SET("ma_betrag", 1, "1.00");
    file.ADDREC();
    ASSERT_EQ(file.error_code(), 0) << n;
  }
}

// A small file system mounted over the scratch directory while the case runs, with only
// kilobytes left once the files are there.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& dir) : dir_(dir) {
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16m") == 0;
    reason_ = mounted_ ? "" : std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }

  void leave_free(int kilobytes) const {
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs(dir_.c_str(), &vfs), 0);
    const auto free = static_cast<off_t>(vfs.f_bavail * vfs.f_frsize);
    const int fd = ::open((dir_ / "FILLER").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::posix_fallocate(fd, 0, free - off_t{kilobytes} * 1024), 0);
    ::close(fd);
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
  std::string reason_;
};

// One invoice to "Meier KG", number 4711, one line of 100.00, typed from the main menu and
// printed as an invoice: the booking questions follow.
// Types keys, then waits for the screen to show a text.
void press(PtyTerminal& term, std::string_view keys, std::string_view then) {
  term.type(keys);
  ASSERT_TRUE(term.wait_for_text(then));
}

void print_an_invoice(PtyTerminal& term) {
  press(term, "1", "Rechnungseingabe - Hauptmenu:");
  press(term, "1", "Kunde suchen:");
  press(term, key::kEsc, "Rechnungseingabe - Empfängeradresse:");
  term.type("Meier KG\r");
  term.pump(Duration(100));
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_text("Rechnungseingabe - Hauptmenu:"));
  term.type("2");
  ASSERT_TRUE(term.wait_for_text("Rechnungstyp festlegen:"));
  term.type("1");
  ASSERT_TRUE(term.wait_for_text("Rechnungskopf eingeben:"));
  term.type("\r\r\r\r" + key::ctrl('y') + "4711\r" + key::edit(key::Edit::kPageDown) + "\r");
  ASSERT_TRUE(term.wait_for_text("Summe     :"));
  for (const char* cell : {"", "1", "Std", "Beratung", "", "", "100"})
    term.type(std::string(cell) + std::string(key::kTab));
  ASSERT_TRUE(term.wait_until([&] { return term.text(21, 0, 15) == " ZEILE       2 "; },
                              "the cursor below the line"));
  term.type(key::kEsc);
  ASSERT_TRUE(term.wait_for_text("Rechnungseingabe - Hauptmenu:"));
  term.type("3");
  ASSERT_TRUE(term.wait_for_text_at(4, 21, "<1> Druck als Angebot"));
  term.type("3");
}

struct CauseCase {
  const char* name;
  TerminalOptions options;
  // Files in the scratch directory before the start; false when the case cannot run here.
  std::function<bool(const ScratchDir&, std::optional<SmallDisk>&)> before;
  std::function<void(PtyTerminal&)> reach;  // from the main menu (or the start) to the message
  std::vector<std::string> message;
  bool menu_first = true;  // the main menu comes before the message
  friend void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.name; }
};

class CauseMessageTest : public KorvalisTest, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(CauseMessageTest, TheMessageNamesTheCause) {
  const CauseCase& c = GetParam();
  PtyTerminal& term = open(c.options);
  std::optional<SmallDisk> disk;
  if (c.before && !c.before(term.dir(), disk))
    GTEST_SKIP() << "no tmpfs can be mounted here (" << (disk ? disk->reason() : "") << ")";
  launch();
  if (c.menu_first) {
    ASSERT_TRUE(wait_for_main_menu(term, kStartTimeout));
  }
  if (c.reach) c.reach(term);
  for (const std::string& line : c.message) EXPECT_TRUE(term.wait_for_text(line)) << term.dump();
  term.send_signal(SIGTERM);
  ASSERT_TRUE(term.wait_for_exit());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CauseMessageTest,
    ::testing::Values(
        CauseCase{"MasterDataCutShort", {},
                  [](const ScratchDir& dir, auto&) {
                    dir.write_file("2_STAM.DAT", master_data_cut_short());
                    return true;
                  },
                  {},
                  {"Die Datei 2_STAM.DAT ist unvollständig:", "sie hat nur 20 von 41 Zeilen.",
                   "als 2_STAM.BAK gesichert."},
                  false},
        CauseCase{"JournalIsALink", {},
                  [](const ScratchDir& dir, auto&) {
                    dir.write_file("VOXRAN.DRK", file_channels());
                    dir.write_file("ANDERS.TXT", "");
                    fs::create_symlink("ANDERS.TXT", dir.path() / "WG_RJ.DAT");
                    return true;
                  },
                  print_an_invoice,
                  {"Buchung nicht möglich:", "Die Datei WG_RJ.DAT ist ein Verweis (Link),",
                   "keine einfache Datei.", "Es wurde nichts gebucht."}},
        CauseCase{"GrowthOnAFullDisk", {},
                  [](const ScratchDir& dir, std::optional<SmallDisk>& disk) {
                    disk.emplace(dir.path());
                    if (!disk->mounted()) return false;
                    with_program_files(dir.path(), fill_open_items);
                    disk->leave_free(64);
                    return true;
                  },
                  [](PtyTerminal& term) {
                    press(term, "5", "OP-Verwaltung:");
                    press(term, "5", "OP - Datenpflege");
                    press(term, "1", "Kunde wählen:");
                    press(term, key::kEsc, "OP-Anfügen:");
                    term.type("Firma\r\r\r\r\r\r\r\r00000001\r01.12.26\r5.00" +
                              key::edit(key::Edit::kPageDown) + "\r");
                  },
                  {"Festplatte voll!", "Kein Platz, um die volle Datei", "2_MAHN.DAT zu erweitern."}},
        CauseCase{"TerminalTooSmall", {.rows = 24},
                  {},
                  [](PtyTerminal& term) {
                    ASSERT_TRUE(term.wait_for_text("Terminal zu klein: 80 x 25 Zeichen benötigt"));
                    term.type(key::kEsc);
                  },
                  {"Terminal zu klein: Programm wirklich beenden (J/N)?"},
                  false},
        CauseCase{"NumberFileWithoutANumber", {},
                  [](const ScratchDir& dir, auto&) {
                    dir.write_file("2_KDNR.DAT", "xyz\r\n");
                    return true;
                  },
                  [](PtyTerminal& term) {
                    press(term, "4", "Kundenkartei KORVALIS:");
                    term.type("1");
                  },
                  {"Die Datei 2_KDNR.DAT enthielt keine Nummer.", "der Kundenkartei:    1"}}),
    [](const auto& name_info) { return std::string(name_info.param.name); });

// Without a terminal the two refusal lines go to the pipe in the locale's character set.
TEST(KorvalisCauseMessageTest, TheRefusalReachesAPipeInTheLocalesCharacterSet) {
  struct Case {
    const char* locale;
    std::string first, second;
  };
  const Case cases[] = {
      {"C.UTF-8", "Programm benötigt Grafikkarte MDA,CGA,EGA,VGA oder Herkules!",
       "Bildschirmsteuerung über ANSI.SYS nicht möglich"},
      {"C", "Programm ben?tigt Grafikkarte MDA,CGA,EGA,VGA oder Herkules!",
       "Bildschirmsteuerung ?ber ANSI.SYS nicht m?glich"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ScratchDir dir;
    const auto run = run_without_terminal({kKorvalis, {}, {{"LC_ALL", c.locale}}}, dir.path());
    ASSERT_TRUE(run.status.has_value());
    EXPECT_NE(run.out.find(c.first + "\r\n" + c.second + "\r\n"), std::string::npos) << run.out;
  }
}

// ESC and then a key, sent in one write (well within a millisecond), lead to the same screen
// as the two keys typed one after the other, on screens that take both.
struct BurstCase {
  const char* name;
  std::string to_screen;   // keys from the main menu to the screen
  std::string shown;       // what that screen shows
  std::string after_esc;   // what ESC alone leads to
  std::string key;         // the key after ESC
  std::string end;         // what the two keys lead to
  friend void PrintTo(const BurstCase& c, std::ostream* out) { *out << c.name; }
};

class EscBurstTest : public KorvalisTest, public ::testing::WithParamInterface<BurstCase> {
 protected:
  static std::string whole_screen(const PtyTerminal& term) {
    std::string all;
    for (int r = 0; r < 25; ++r) all += term.row_text(r) + "\n";
    return all;
  }
  PtyTerminal& reach(const BurstCase& c) {
    PtyTerminal& term = start();
    EXPECT_TRUE(wait_for_main_menu(term, kStartTimeout));
    if (!c.to_screen.empty()) {
      term.type(c.to_screen);
      EXPECT_TRUE(term.wait_for_text(c.shown));
    }
    return term;
  }
};

TEST_P(EscBurstTest, EscAndAKeyAtOnceAreTheTwoKeys) {
  const BurstCase& c = GetParam();
  std::string one_by_one;
  {
    PtyTerminal& term = reach(c);
    term.type(key::kEsc);
    ASSERT_TRUE(term.wait_for_text(c.after_esc));
    term.type(c.key);
    ASSERT_TRUE(term.wait_for_text(c.end));
    term.pump(Duration(200));
    one_by_one = whole_screen(term);
    term.send_signal(SIGTERM);
    ASSERT_TRUE(term.wait_for_exit());
  }
  PtyTerminal& term = reach(c);
  term.type(std::string(key::kEsc) + c.key);
  EXPECT_TRUE(term.wait_until([&] { return whole_screen(term) == one_by_one; },
                              "the screen the two keys give"))
      << whole_screen(term);
  term.send_signal(SIGTERM);
  ASSERT_TRUE(term.wait_for_exit());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EscBurstTest,
    ::testing::Values(
        BurstCase{"MaskThenTheNextMask", "21", "Briefkopf oben:", "KORVALIS Stammdaten:", "3",
                  "Sonstige Formulardaten:"},
        BurstCase{"MasterDataMenuThenCustomers", "2", "KORVALIS Stammdaten:", "Programmwahl KORVALIS",
                  "4", "Kundenkartei KORVALIS:"},
        BurstCase{"InvoiceMenuThenMasterData", "1", "Rechnungseingabe - Hauptmenu:",
                  "Programmwahl KORVALIS", "2", "KORVALIS Stammdaten:"},
        BurstCase{"CustomersThenDigitZeroAsksToEnd", "4", "Kundenkartei KORVALIS:",
                  "Programmwahl KORVALIS", "0", "Programm wirklich"}),
    [](const auto& name_info) { return std::string(name_info.param.name); });

}  // namespace
}  // namespace e2e
