// The mailing menu, the entry of a text and the clearing of the working text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mailing/mailing_testing.h"
#include "platform/cp437.h"
#include "platform/date.h"
#include "runtime/startup.h"

namespace app::mailing {
namespace {

using app::testing::image_text;
using testing::kEnter;
using testing::kEsc;
using testing::pad;

const std::vector<std::string_view> kMenuLines = {
    "Mailing-Programm:",       "<1> Text eingeben",         "<2> Text laden",
    "<3> Text speichern",      "<4> Text drucken",          "<5> Text löschen (Speicher)"_cp,
    "<6> Text löschen (Disk)"_cp, "<7> Serienbrief (alle)", "<8> Serienbrief (1 Kunde)",
    "<0> Programmauswahl"};

std::string screen(const platform::HeadlessConsole& console, std::size_t wait) {
  const auto& waits = console.images_at_waits();
  return wait < waits.size() ? image_text(waits[wait]) : std::string();
}

bool shows_menu(const std::string& s) {
  for (std::string_view line : kMenuLines)
    if (s.find(line) == std::string::npos) return false;
  return true;
}

using MailingMenuTest = testing::MailingTest;

TEST_F(MailingMenuTest, TextEntryKeepsWhatWasTypedAndOpensTheEditorUnlessEsc) {
  console.type({"1"});
  console.type_text("RUND");
  console.type({kEnter, kEnter});
  console.type_text("fuer alle");
  console.type({kEnter});
  console.type_text("Einladung");
  console.type({kEnter});
  console.type_text("Liebe Kunden");  // line 1 in the editor
  console.type({kEsc, "0"});
  mailing_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  const std::size_t waits = console.images_at_waits().size();
  const std::string editor = screen(console, waits - 2);
  EXPECT_NE(editor.find("Mailing-Programm - Text eingeben:"), std::string::npos) << editor;
  EXPECT_NE(editor.find("Text: RUND       Zeile :  1"), std::string::npos) << editor;

  const WorkingText& t = working_text();
  EXPECT_EQ(t.name, "RUND    ");
  EXPECT_EQ(t.comment, pad("fuer alle", kCommentWidth));
  EXPECT_EQ(t.subject, pad("Einladung", kSubjectWidth));
  EXPECT_EQ(t.date, vars::V_GET("datum", 1));
  EXPECT_EQ(t.lines[0], pad("Liebe Kunden", kLineWidth));

  // Again: the mask shows the values; a changed name is kept after ESC, and no editor opens.
  console.type({"1", "X", kEsc, "0"});
  mailing_menu();
  EXPECT_EQ(console.keys_left(), 0u);
  const std::string mask = screen(console, waits + 1);
  EXPECT_NE(mask.find(" Name: >RUND    <"), std::string::npos) << mask;
  EXPECT_NE(mask.find(" Kommentar: >" + pad("fuer alle", 40) + "< "), std::string::npos);
  EXPECT_NE(mask.find(" Betreff  : >" + pad("Einladung", 40) + "< "), std::string::npos);
  EXPECT_TRUE(shows_menu(screen(console, console.images_at_waits().size() - 1)));
  EXPECT_EQ(working_text().name, "XRUND   ");
  EXPECT_EQ(working_text().lines[0], pad("Liebe Kunden", kLineWidth));
}

TEST_F(MailingMenuTest, ClearingTheWorkingTextAsksFirst) {
  WorkingText& t = working_text();
  t.name = "ALT     ";
  t.date = "01.02.93";
  t.subject = pad("Betreff", kSubjectWidth);
  t.comment = pad("Kommentar", kCommentWidth);
  t.lines[0] = pad("eins", kLineWidth);
  t.lines[39] = pad("vierzig", kLineWidth);
  const WorkingText before = t;

  console.type({"5", "n", "5", kEsc, "0"});
  mailing_menu();
  EXPECT_NE(screen(console, 1).find("Den Text im Arbeitsspeicher"), std::string::npos);
  EXPECT_NE(screen(console, 1).find("wirklich löschen (J/N)?"_cp), std::string::npos);
  EXPECT_EQ(t.name, before.name);
  EXPECT_EQ(t.lines, before.lines);

  vars::V_SET("datum", 1, "24.12.26");
  console.type({"5", "j", "0"});
  mailing_menu();
  EXPECT_EQ(t.name, pad("", kNameWidth));
  EXPECT_EQ(t.date, vars::V_GET("datum", 1));
  EXPECT_EQ(t.subject, pad("", kSubjectWidth));
  EXPECT_EQ(t.comment, pad("", kCommentWidth));
  for (const std::string& line : t.lines) EXPECT_EQ(line, pad("", kLineWidth));
}

TEST_F(MailingMenuTest, ZeroAndEscLeaveAndOtherKeysRing) {
  console.type({"9", kEsc});
  mailing_menu();
  EXPECT_EQ(console.beeps(), 1);
  console.type({"0"});
  mailing_menu();
  EXPECT_EQ(console.keys_left(), 0u);
}

}  // namespace
}  // namespace app::mailing
