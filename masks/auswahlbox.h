// A small selection box: a framed list of at most 20 entries with a title, walked with the
// cursor keys and left with Enter or ESC. The setup program offers the built-in printer
// drivers in one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace masks {

class AUSWAHLBOX {
 public:
  static constexpr int kMaxEntries = 20;

  // The box's top-left corner is (row, column); width is the inside width.
  AUSWAHLBOX(std::string_view title, int row, int column, int width, int frame_role);

  // Adds an entry; a 21st and every further one is ignored.
  void add_entry(std::string_view value, std::string_view text);
  int entry_count() const { return static_cast<int>(entries_.size()); }

  struct Choice {
    int result;         // 0 Enter, 27 ESC, -1 no entries
    std::string value;  // the value of the entry selected when the box was left
  };
  // Shows the box with initial selected (1 .. count, else the first) and lets the user
  // choose. The box stays on the screen; the caller restores what it covered.
  Choice run(int initial);

 private:
  struct Entry {
    std::string value;
    std::string text;
  };
  void draw_frame() const;
  void draw_entries(int selected) const;

  std::string title_;
  int row_, column_, width_, frame_role_;
  std::vector<Entry> entries_;
};

}  // namespace masks
