#include "masks/auswahlbox.h"

#include <algorithm>

#include "runtime/keys.h"
#include "runtime/screen.h"

namespace masks {

namespace {

constexpr char kHorizontal = static_cast<char>(196);   // ─
constexpr char kVertical = static_cast<char>(179);     // │
constexpr char kTopLeft = static_cast<char>(218);      // ┌
constexpr char kTopRight = static_cast<char>(191);     // ┐
constexpr char kTeeLeft = static_cast<char>(195);      // ├
constexpr char kTeeRight = static_cast<char>(180);     // ┤
constexpr char kBottomLeft = static_cast<char>(192);   // └
constexpr char kBottomRight = static_cast<char>(217);  // ┘

constexpr int kSelectedRole = 28, kEntryRole = 22, kAfterRole = 9;

// text padded with blanks or cut to exactly width characters.
std::string fit(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

}  // namespace

AUSWAHLBOX::AUSWAHLBOX(std::string_view title, int row, int column, int width, int frame_role)
    : title_(title), row_(row), column_(column), width_(std::max(width, 0)), frame_role_(frame_role) {}

void AUSWAHLBOX::add_entry(std::string_view value, std::string_view text) {
  if (entry_count() >= kMaxEntries) return;
  entries_.push_back({std::string(value), std::string(text)});
}

void AUSWAHLBOX::draw_frame() const {
  const std::string rule(static_cast<std::size_t>(width_), kHorizontal);
  runtime::USE_ROLE(frame_role_);
  runtime::WRITE_AT(row_, column_, kTopLeft + rule + kTopRight);
  runtime::WRITE_AT(row_ + 1, column_, kVertical + fit(title_, width_) + kVertical);
  runtime::WRITE_AT(row_ + 2, column_, kTeeLeft + rule + kTeeRight);
  const std::string blank_row = kVertical + std::string(static_cast<std::size_t>(width_), ' ') + kVertical;
  for (int i = 0; i < entry_count(); ++i) runtime::WRITE_AT(row_ + 3 + i, column_, blank_row);
  runtime::WRITE_AT(row_ + 3 + entry_count(), column_, kBottomLeft + rule + kBottomRight);
}

void AUSWAHLBOX::draw_entries(int selected) const {
  for (int i = 1; i <= entry_count(); ++i) {
    runtime::USE_ROLE(i == selected ? kSelectedRole : kEntryRole);
    runtime::WRITE_AT(row_ + 2 + i, column_ + 1, fit(entries_[static_cast<std::size_t>(i - 1)].text, width_));
  }
}

AUSWAHLBOX::Choice AUSWAHLBOX::run(int initial) {
  if (entries_.empty()) return {-1, {}};
  int selected = (initial >= 1 && initial <= entry_count()) ? initial : 1;
  draw_frame();
  int result = 0;
  for (;;) {
    draw_entries(selected);
    const std::string k = runtime::READ_KEY();
    if (k == std::string(1, runtime::key::kEnter)) {
      result = 0;
      break;
    }
    if (k == std::string(1, runtime::key::kEsc)) {
      result = 27;
      break;
    }
    if (!runtime::key::is_extended(k)) continue;
    switch (static_cast<unsigned char>(k[1])) {
      case runtime::key::kUp:
        selected = std::max(selected - 1, 1);
        break;
      case runtime::key::kDown:
        selected = std::min(selected + 1, entry_count());
        break;
      case runtime::key::kPgUp:
        selected = 1;
        break;
      case runtime::key::kPgDn:
        selected = entry_count();
        break;
      default:
        break;
    }
  }
  runtime::USE_ROLE(kAfterRole);
  return {result, entries_[static_cast<std::size_t>(selected - 1)].value};
}

}  // namespace masks
