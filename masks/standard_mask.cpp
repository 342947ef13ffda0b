#include "masks/masks.h"
#include "runtime/screen.h"

namespace masks {

namespace {

template <class Lines>
void build(MASKE& m, std::string_view title, const Lines& lines) {
  MASKE_BEGINN(m, 0, 0, title);
  for (std::string_view line : lines) MASKE_ZEILE(m, line);
}

// Shows or edits a built mask; an error, of the building as well, is reported.
int show_or_edit(MASKE& m, int start_field) {
  if (m.status == 0) {
    if (start_field == kShowOnly)
      MASKE_ZEIGEN(m);
    else
      MASKE_EDIT(m, start_field);
  }
  if (m.status < 0) m.FEHLER_MELDEN();
  return m.status;
}

}  // namespace

int run_standard_mask(std::string_view title, std::span<const std::string_view> lines,
                      int start_field) {
  runtime::CLEAR_SCREEN();
  MASKE& m = STANDARDMASKE();
  build(m, title, lines);
  return show_or_edit(m, start_field);
}

int run_standard_mask(std::string_view title, std::initializer_list<std::string_view> lines,
                      int start_field) {
  return run_standard_mask(title, std::span<const std::string_view>(lines.begin(), lines.size()),
                           start_field);
}

StandardForm::StandardForm(std::string_view title, std::span<const std::string_view> lines)
    : title_(title), lines_(lines.begin(), lines.end()), mask_(MASKE_NEU(kStandardLines, kStandardFields)) {}

int StandardForm::run(int start_field) {
  runtime::CLEAR_SCREEN();
  if (built_) {
    mask_->status = 0;  // the key or error the last showing left
  } else {
    build(*mask_, title_, lines_);
    built_ = mask_->status == 0;
  }
  return show_or_edit(*mask_, start_field);
}

}  // namespace masks
