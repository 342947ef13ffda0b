// A backup restored over the customer file while korvalis runs: by a copy over the open
// file (the same file, emptied and written anew) or by renaming another file to its name.
// The program notices it, says so naming the file, writes nothing more to it, and never
// crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Duration kStartTimeout{20000};
const std::string kCustomerMenu = "Kundenkartei KORVALIS:";
const std::string kChanged = "Die Datei wurde von einem anderen";

void launch_in(PtyTerminal& term, const fs::path& dir) {
  term.start({"/bin/sh", {"-c", "cd '" + dir.string() + "' && exec '" + kKorvalis + "'"}, {}});
}

void to_customers(PtyTerminal& t) {
  ASSERT_TRUE(wait_for_main_menu(t, kStartTimeout)) << t.dump();
  t.type("4");
  ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
}

// Types a customer into the mask: search term, type, one address line, the short name
// (its accounting name), the other fields empty.
void type_customer(PtyTerminal& t, const std::string& search_term) {
  t.type("1");
  ASSERT_TRUE(t.wait_for_text("Kunden eingeben:"));
  std::vector<std::string> fields(16);
  fields[0] = search_term;
  fields[1] = "3";
  fields[2] = search_term + " GmbH";
  fields[11] = search_term;
  std::string keys;
  for (const std::string& v : fields) keys += v + std::string(key::kEnter);
  t.type(keys);
}

void end_from_customers(PtyTerminal& t) {
  ASSERT_TRUE(t.wait_for_text(kCustomerMenu)) << t.dump();
  t.type("0");
  ASSERT_TRUE(wait_for_main_menu(t));
  t.type("0");
  ASSERT_TRUE(wait_for_end_question(t));
  t.type("j");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(t.exit_status(), ExitStatus::exit_code(0)) << "a normal end, no crash";
}

class KorvalisRestoreTest : public ::testing::Test {
 protected:
  // Yesterday's run: three customers, the program ended, the file kept as the backup.
  void SetUp() override {
    PtyTerminal t;
    launch_in(t, dir.path());
    to_customers(t);
    for (const char* name : {"ADLER", "BAUER", "CRAMER"}) {
      type_customer(t, name);
      ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
    }
    end_from_customers(t);
    backup = dir.read_file("2_KUND.DAT");
    ASSERT_EQ(backup.at(3600), 'J');
  }

  ScratchDir dir;
  std::string backup;
};

TEST_F(KorvalisRestoreTest, AnOlderSmallerCopyWhileTheSelectionIsShownEndsInABoxNotACrash) {
  PtyTerminal t;
  launch_in(t, dir.path());
  to_customers(t);
  t.type("2");  // change a customer: the selection dialog
  ASSERT_TRUE(t.wait_for_text("Suchbegriff:"));
  t.type(key::kEnter);
  ASSERT_TRUE(t.wait_for_text("Datensatz ausw\xC3\xA4hlen"));
  ASSERT_TRUE(t.wait_for_text("ADLER GmbH"));
  // A copy from before a growth is smaller than the file now.
  const std::string older = backup.substr(0, 20000);
  dir.write_file("2_KUND.DAT", older);
  t.type(key::cursor(key::Cursor::kEnd));
  ASSERT_TRUE(t.wait_for_text(kChanged)) << t.dump();
  EXPECT_TRUE(t.contains("Datei 2_KUND.DAT : KORV+ Kunden")) << t.dump();
  EXPECT_TRUE(t.contains("Bitte neu starten!"));
  t.type(" ");
  end_from_customers(t);
  EXPECT_EQ(dir.read_file("2_KUND.DAT"), older);
}

TEST_F(KorvalisRestoreTest, ACustomerEnteredAfterARestoreIsRefusedAndTheRestoreStays) {
  const struct {
    const char* label;
    std::function<void(const ScratchDir&, const std::string&)> restore;
  } cases[] = {
      {"copied over the open file",
       [](const ScratchDir& d, const std::string& bytes) { d.write_file("2_KUND.DAT", bytes); }},
      {"renamed to its name",
       [](const ScratchDir& d, const std::string& bytes) {
         d.write_file("restored", bytes);
         fs::rename(d.path() / "restored", d.path() / "2_KUND.DAT");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PtyTerminal t;
    launch_in(t, dir.path());
    to_customers(t);
    type_customer(t, "DORN");  // today's customer: the file is no longer yesterday's
    ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
    ASSERT_NE(dir.read_file("2_KUND.DAT"), backup);
    c.restore(dir, backup);
    type_customer(t, "EBERT");
    ASSERT_TRUE(t.wait_for_text(kChanged)) << t.dump();
    EXPECT_TRUE(t.contains("Datei 2_KUND.DAT : KORV+ Kunden")) << t.dump();
    t.type(" ");
    end_from_customers(t);
    EXPECT_EQ(dir.read_file("2_KUND.DAT"), backup) << "the restored file as restored";
  }
}

}  // namespace
}  // namespace e2e
