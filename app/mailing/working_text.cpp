// The working text and its way to and from the fields of the text file.
#include "app/mailing/text_fields.h"

#include "app/mailing/mailing.h"
#include "app/shell/variables.h"
#include "runtime/context.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::mailing {

WorkingText& working_text() { return runtime::ctx().module<WorkingText>(); }

void reset_working_text() {
  WorkingText& t = working_text();
  t.name = vars::V_PAD("", kNameWidth);
  t.date = vars::V_PAD(vars::V_GET(vars::datum, 1), kDateWidth);
  t.subject = vars::V_PAD("", kSubjectWidth);
  t.comment = vars::V_PAD("", kCommentWidth);
  for (std::string& line : t.lines) line = vars::V_PAD("", kLineWidth);
}

void working_text_to_fields() {
  const WorkingText& t = working_text();
  vars::V_SET(var::te_name, 1, t.name);
  vars::V_SET(var::te_vom, 1, t.date);
  vars::V_SET(var::te_betreff, 1, t.subject);
  vars::V_SET(var::te_kommentar, 1, t.comment);
  for (int k = 1; k <= kStoredLines; ++k)
    vars::V_SET(var::te_text, k, t.lines[static_cast<std::size_t>(k - 1)]);
}

void working_text_from_fields() {
  WorkingText& t = working_text();
  t.name = vars::V_GET(var::te_name, 1);
  t.date = vars::V_GET(var::te_vom, 1);
  t.subject = vars::V_GET(var::te_betreff, 1);
  t.comment = vars::V_GET(var::te_kommentar, 1);
  for (int k = 1; k <= kStoredLines; ++k)
    t.lines[static_cast<std::size_t>(k - 1)] = vars::V_GET(var::te_text, k);
}

}  // namespace app::mailing
