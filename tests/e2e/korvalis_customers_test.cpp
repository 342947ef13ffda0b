// The customer file in the real program: customer numbers and their files, the checks of
// the entry, the printed lists and labels on a file channel, the clearing of the
// turnovers, and a number file that cannot be read.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/korvalis_e2e.h"
#include "tests/e2e/xterm_keys.h"
#include "tests/support/text_columns.h"

namespace e2e {
namespace {

constexpr Duration kStartTimeout = std::chrono::seconds(30);
const std::string kCustomerMenu = "Kundenkartei KORVALIS:";
const std::string kPrinterMenu = "Kunden Druckerlisten:";

std::string chars(std::size_t n, char c) { return std::string(n, c); }
using test_text::pad;

// A length-prefixed text in a field of size bytes.
std::string counted(const std::string& text, std::size_t size) {
  std::string field(1, static_cast<char>(text.size()));
  field += text;
  field.resize(size, '\0');
  return field;
}

// A channel file whose channel 1 writes "LISTE.TXT" through the plain "ASCII" driver; the
// job file the program writes at its first start sends every job to channel 1.
std::string channel_file() {
  std::string file = std::string("wuka VOXRAN Druckerdevices") + '\x1a' + "1.00";
  for (int c = 0; c <= 32; ++c) {
    if (c == 1)
      file += counted("Datei", 21) + counted("ASCII", 26) + counted("LISTE.TXT", 26) + chars(4, '\0');
    else
      file += chars(77, '\0');
  }
  return file;
}

// Fields of the customer mask in their order, from the search term on.
struct Fields {
  std::string such{}, typ{};
  std::vector<std::string> adr{};
  std::string tel{}, fax{}, anrede{}, buha{}, umsatz{};
};

class KorvalisCustomersTest : public KorvalisTest {
 protected:
  // Starts the program with the files given and opens the customer file.
  PtyTerminal& start_in_customers(const std::vector<std::pair<std::string, std::string>>& files = {}) {
    auto& t = open();
    for (const auto& [name, bytes] : files) t.dir().write_file(name, bytes);
    launch();
    EXPECT_TRUE(wait_for_main_menu(t, kStartTimeout));
    t.type("4");
    EXPECT_TRUE(t.wait_for_text(kCustomerMenu));
    return t;
  }

  // A customer entered through the mask, back in the customer menu.
  void enter(const Fields& f) {
    auto& t = term();
    t.type("1");
    ASSERT_TRUE(t.wait_for_text("Kunden eingeben:"));
    std::vector<std::string> fields = {f.such, f.typ};
    for (std::size_t k = 0; k < 6; ++k) fields.push_back(k < f.adr.size() ? f.adr[k] : "");
    for (const std::string& v : {f.tel, f.fax, f.anrede, f.buha, f.umsatz}) fields.push_back(v);
    fields.resize(16);
    std::string keys;
    for (const std::string& v : fields) keys += v + std::string(key::kEnter);
    t.type(keys);
    ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
  }

  // The printer menu from the customer menu; nothing when it is shown already (its key 5
  // exports the file).
  void enter_printer_menu() {
    auto& t = term();
    if (t.contains(kPrinterMenu)) return;
    t.type("5");
    ASSERT_TRUE(t.wait_for_text(kPrinterMenu));
  }

  // Runs a printed list of the printer menu from the first customer with a type filter.
  void print_list(char menu_key, const std::string& name, const std::string& type) {
    auto& t = term();
    enter_printer_menu();
    t.type(std::string(1, menu_key));
    ASSERT_TRUE(t.wait_for_text(name));
    ASSERT_TRUE(t.wait_for_text("Suchbegriff:"));
    t.type(key::kEnter);
    ASSERT_TRUE(t.wait_for_text("Datensatz ausw\xC3\xA4hlen"));
    t.type(key::kEnter);
    ASSERT_TRUE(t.wait_for_text("Leer=alle"));
    t.type(type + std::string(key::kEnter));
  }

  void three_customers() {
    enter({.such = "ADLER", .typ = "3",
           .adr = {"Adler Maschinenbau GmbH & Co. KG", "Abteilung Einkauf",
                   "Industriestrasse 123-125", "45127 Essen"},
           .buha = "Adler", .umsatz = "1234.5"});
    enter({.such = "BAUER", .typ = "3", .adr = {"Bauer KG"}, .tel = "0201 12345", .fax = "0201 12346",
           .buha = "Bauer"});
    enter({.such = "CRAMER", .typ = "5", .adr = {"Cramer", "", "Essen"}, .buha = "Cramer",
           .umsatz = "99.99"});
  }
};

struct NumberCase {
  const char* name;
  std::string file_name;  // written before the start, or empty
  std::string bytes;
  std::string shown;      // the number in the mask
  friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }
};

class CustomerNumberE2eTest : public KorvalisCustomersTest,
                              public ::testing::WithParamInterface<NumberCase> {};

// ESC leaves the mask for its checks; ESC at the box abandons the entry, whose number stays
// used up.
TEST_P(CustomerNumberE2eTest, AbandonedEntryUsesItsNumberUp) {
  const NumberCase& c = GetParam();
  std::vector<std::pair<std::string, std::string>> files;
  if (!c.file_name.empty()) files.emplace_back(c.file_name, c.bytes);
  auto& t = start_in_customers(files);
  t.type("1");
  ASSERT_TRUE(t.wait_for_text("Kunden eingeben:"));
  EXPECT_TRUE(t.contains("ID:" + c.shown + " ")) << t.dump();
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_text("Der Suchbegriff mu\xC3\x9F eingegeben"));
  EXPECT_TRUE(t.contains("[ENTER] Berichtigen   [ESC] Verwerfen"));
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
  EXPECT_EQ(t.dir().read_file("2_KDNR.DAT"), c.shown + "\r\n");
  if (c.file_name == "2_SYST.DAT") {
    EXPECT_EQ(t.dir().read_file("2_SYST.DAT"), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CustomerNumberE2eTest,
    ::testing::Values(NumberCase{"NewDirectory", "", "", "   1"},
                      NumberCase{"OlderSystemFile", "2_SYST.DAT", " 123 und mehr", " 124"},
                      NumberCase{"AfterTheLastNumber", "2_KDNR.DAT", "9999\r\n", "   1"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(KorvalisCustomersTest, BlankShortNameReturnsToTheMaskWithTheValuesKept) {
  auto& t = start_in_customers();
  t.type("1");
  ASSERT_TRUE(t.wait_for_text("Kunden eingeben:"));
  t.type(std::string("MEIER") + std::string(key::kEnter) + std::string(key::kEnter) + "Meier GmbH");
  ASSERT_TRUE(t.wait_for_text("Meier GmbH"));
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_text("Der Kurzname mu\xC3\x9F eingegeben werden."));
  EXPECT_TRUE(t.contains("[ENTER] berichtigen   [ESC] Verwerfen"));
  t.type(key::kEnter);
  ASSERT_TRUE(t.wait_for_text(" Kurzname    :"));
  EXPECT_TRUE(t.contains("MEIER")) << t.dump();
  EXPECT_TRUE(t.contains("Meier GmbH"));
}

TEST_F(KorvalisCustomersTest, PrintedCustomerListWithAndWithoutTypeFilter) {
  start_in_customers({{"VOXRAN.DRK", channel_file()}});
  three_customers();
  const std::string margin = chars(12, ' ');
  auto line = [&](const std::string& text) { return margin + text + "\r\n"; };
  const std::string rule = margin + chars(102, '\xC4') + "\r\n";
  const std::string head = rule + line("KORVALIS Kundenliste per " + today()) + rule + "\r\n" +
                           line("Suchbegriff Name und Adresse    " + chars(70, ' ')) + rule;
  const std::string adler =
      line("ADLER       Adler Maschinenbau GmbH & Co. KG, Abteilung Einkauf, Industriestrasse "
           "123-125, 45127") +
      line(chars(12, ' ') + "Essen");
  const std::string bauer = line("BAUER       Bauer KG") +
                            line(chars(12, ' ') + "Tel. " + pad("0201 12345", 40)) +
                            line(chars(12, ' ') + "FAX  " + pad("0201 12346", 40));
  const std::string cramer = line("CRAMER      Cramer, Essen");
  const std::string end = rule + "\x0c";

  print_list('1', "Kundenliste Drucker:", "");
  ASSERT_TRUE(term().wait_for_text(kPrinterMenu));
  EXPECT_EQ(term().dir().read_file("LISTE.TXT"), head + adler + bauer + cramer + end);
  print_list('1', "Kundenliste Drucker:", "3");
  ASSERT_TRUE(term().wait_for_text(kPrinterMenu));
  EXPECT_EQ(term().dir().read_file("LISTE.TXT"), head + adler + bauer + end);
}

TEST_F(KorvalisCustomersTest, ChangeHasItsOwnChecksAndKeepsTheNumber) {
  auto& t = start_in_customers();
  enter({.such = "MEIER", .adr = {"Meier GmbH"}, .buha = "Meier"});
  auto open_change = [&] {
    t.type("2");
    ASSERT_TRUE(t.wait_for_text("Suchbegriff:"));
    t.type(key::kEnter);
    ASSERT_TRUE(t.wait_for_text("Datensatz ausw\xC3\xA4hlen"));
    t.type(key::kEnter);
    ASSERT_TRUE(t.wait_for_text("Kunden \xC3\xA4ndern:"));
  };
  open_change();
  EXPECT_TRUE(t.contains(" Buha-ID     :"));
  EXPECT_TRUE(t.contains("ID:   1 "));
  t.type(key::ctrl('y'));  // clears the search term
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_text("Der Suchbegriff darf nicht gel\xC3\xB6scht"));
  t.type(key::kEnter);
  ASSERT_TRUE(t.wait_for_text(" Buha-ID     :"));
  t.type("NEU");
  ASSERT_TRUE(t.wait_for_text("NEU"));
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
  open_change();
  EXPECT_TRUE(t.contains("NEU")) << t.dump();
  EXPECT_TRUE(t.contains("Meier GmbH"));
  EXPECT_TRUE(t.contains("ID:   1 "));
  EXPECT_EQ(t.dir().read_file("2_KDNR.DAT"), "   1\r\n");
}

TEST_F(KorvalisCustomersTest, ScreenCustomerListBreaksLongAddresses) {
  auto& t = start_in_customers();
  three_customers();
  // Without any address; the same search term twice.
  enter({.such = "LEER", .buha = "Leer"});
  enter({.such = "MEIER", .adr = {"Meier alt"}, .buha = "Meier"});
  enter({.such = "MEIER", .adr = {"Meier neu"}, .buha = "Meier"});
  t.type("4");
  ASSERT_TRUE(t.wait_for_text("Kunden Bildschirmlisten:"));
  t.type("1");
  ASSERT_TRUE(t.wait_for_text("Suchbegriff:"));
  t.type(key::kEnter);
  ASSERT_TRUE(t.wait_for_text("Datensatz ausw\xC3\xA4hlen"));
  t.type(key::kEnter);
  ASSERT_TRUE(t.wait_for_text("Leer=alle"));
  t.type(key::kEnter);
  ASSERT_TRUE(t.wait_for_text("Bitte Taste dr\xC3\xBC" "cken f\xC3\xBCr Ende."));
  const int first = t.find_row("ADLER       Adler Maschinenbau GmbH & Co. KG, Abteilung Einkauf,");
  ASSERT_GE(first, 0) << t.dump();
  const std::vector<std::string> expected = {
      "ADLER       Adler Maschinenbau GmbH & Co. KG, Abteilung Einkauf,",
      "            Industriestrasse 123-125, 45127 Essen",
      "BAUER       Bauer KG",
      "            Tel. 0201 12345",
      "            FAX  0201 12346",
      "CRAMER      Cramer, Essen",
      "LEER",
      "MEIER       Meier neu",
      "MEIER       Meier alt"};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(t.row_text(first + static_cast<int>(i)), pad(expected[i], 80)) << i;
  t.type(" ");
  ASSERT_TRUE(t.wait_for_text("Kunden Bildschirmlisten:"));
}

TEST_F(KorvalisCustomersTest, TurnoversClearedAfterThePrintedTurnoverList) {
  start_in_customers({{"VOXRAN.DRK", channel_file()}});
  three_customers();
  auto& t = term();
  const std::string question = "Kunden gel\xC3\xB6scht werden (J/N)?";
  // "n" keeps them.
  print_list('2', "Umsatzliste", "");
  ASSERT_TRUE(t.wait_for_text(question));
  t.type("n");
  ASSERT_TRUE(t.wait_for_text(kPrinterMenu));
  const std::string margin = chars(8, ' ');
  const std::string rule = margin + chars(53, '\xC4') + "\r\n";
  auto list = [&](const std::string& adler, const std::string& cramer, const std::string& sum) {
    return rule + margin + "KORVALIS Umsatzliste Kunden per " + today() + "\r\n" + rule + "\r\n" +
           margin + "Kunde" + chars(42, ' ') + "Umsatz\r\n" + rule +
           margin + pad("Adler", 40) + "  " + adler + "\r\n" +
           margin + pad("Bauer", 40) + "  " + "       0.00\r\n" +
           margin + pad("Cramer", 40) + "  " + cramer + "\r\n" + rule +
           margin + "Summe: " + sum + "\r\n\x0c";
  };
  EXPECT_EQ(t.dir().read_file("LISTE.TXT"), list("    1234.50", "      99.99", "    1334.49"));
  // "j" clears them all: the next list shows only zeros.
  print_list('2', "Umsatzliste", "");
  ASSERT_TRUE(t.wait_for_text(question));
  t.type("j");
  ASSERT_TRUE(t.wait_for_text(kPrinterMenu));
  print_list('2', "Umsatzliste", "");
  ASSERT_TRUE(t.wait_for_text(question));
  EXPECT_EQ(t.dir().read_file("LISTE.TXT"), list("       0.00", "       0.00", "       0.00"));
  t.type("n");
  ASSERT_TRUE(t.wait_for_text(kPrinterMenu));
}

TEST_F(KorvalisCustomersTest, LabelTestThenLabels) {
  start_in_customers({{"VOXRAN.DRK", channel_file()}});
  enter({.such = "ADLER", .adr = {"Adler GmbH", "Postfach 1", "45127 Essen"}, .buha = "Adler"});
  auto& t = term();
  auto labels = [&](const std::vector<std::string>& answers) {
    enter_printer_menu();
    t.type("3");
    ASSERT_TRUE(t.wait_for_text("Etiketten zu 1 Kunde:"));
    t.type(key::kEnter);
    ASSERT_TRUE(t.wait_for_text("Datensatz ausw\xC3\xA4hlen"));
    t.type(key::kEnter);
    ASSERT_TRUE(t.wait_for_text("Anzahl:"));
    t.type(std::string("2") + std::string(key::kEnter));
    ASSERT_TRUE(t.wait_for_text("Etiketten - Probedruck:"));
    for (const std::string& a : answers) t.type(a);
    ASSERT_TRUE(t.wait_for_text(kPrinterMenu));
  };
  const std::string nl = "\r\n";
  const std::string edge = chars(8, ' ') + "+" + chars(38, '-') + "+" + nl;
  const std::string side = chars(8, ' ') + "I" + chars(38, ' ') + "I" + nl;
  const std::string frame = nl + edge + side + side + side + side + edge + nl + nl;
  std::string label = nl;
  for (const char* a : {"Adler GmbH", "Postfach 1", "45127 Essen", "", "", ""})
    label += chars(8, ' ') + pad(a, 40) + nl;
  label += nl + nl;

  labels({" ", std::string(key::kEnter)});
  EXPECT_EQ(t.dir().read_file("LISTE.TXT"), frame + label + label);
  labels({std::string(key::kEsc)});
  EXPECT_EQ(t.dir().read_file("LISTE.TXT"), "");
}

TEST_F(KorvalisCustomersTest, UnreadableNumberFileEndsWithTheFatalErrorScreen) {
  auto& t = open();
  std::filesystem::create_directory(t.dir().path() / "2_KDNR.DAT");
  launch();
  ASSERT_TRUE(wait_for_main_menu(t, kStartTimeout));
  t.type("4");
  ASSERT_TRUE(t.wait_for_text(kCustomerMenu));
  t.type("1");
  ASSERT_TRUE(t.wait_for_text("Programmabbruch durch Fehler."));
  EXPECT_TRUE(t.contains("Fehlernummer : 100"));
  t.type(key::kEsc);
  ASSERT_TRUE(t.wait_for_exit());
  // Every data file was closed properly.
  for (const char* name : {"2_KUND.DAT", "2_ARTI.DAT", "2_RNG.DAT", "2_TEXT.DAT", "2_MAHN.DAT"})
    EXPECT_EQ(t.dir().read_file(name).at(3600), 'J') << name;
}

}  // namespace
}  // namespace e2e
