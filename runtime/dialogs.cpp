#include "runtime/dialogs.h"

#include <algorithm>

#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace runtime {

namespace {

constexpr char kBlockLower = static_cast<char>(220);  // ▄
constexpr char kBlockFull = static_cast<char>(219);   // █
constexpr char kBlockUpper = static_cast<char>(223);  // ▀
constexpr char kDoubleHorizontal = static_cast<char>(205);
constexpr char kDoubleVertical = static_cast<char>(186);
constexpr char kDoubleTopLeft = static_cast<char>(201);
constexpr char kDoubleTopRight = static_cast<char>(187);
constexpr char kDoubleBottomLeft = static_cast<char>(200);
constexpr char kDoubleBottomRight = static_cast<char>(188);

constexpr int kFrameRole = 4, kInteriorRole = 7, kTitleRole = 8;
constexpr int kBarRole = 9, kHighlightRole = 13;

// n copies of c; a negative count (a box narrower than its title) gives nothing.
std::string repeat(int n, char c) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

std::string cut(std::string s, int n) {
  if (static_cast<int>(s.size()) > n) s.resize(static_cast<std::size_t>(std::max(n, 0)));
  return s;
}

int length(std::string_view s) { return static_cast<int>(s.size()); }

// Title, lines, and m: the longest segment, title included, but at least min_width.
struct DialogLines {
  std::string title;
  std::vector<std::string> lines;
  int m = 0;
};

DialogLines split_lines(std::string_view text, int min_width) {
  DialogLines d;
  std::vector<std::string> segments = split_dialog_text(text);
  d.m = min_width;
  for (const auto& s : segments) d.m = std::max(d.m, length(s));
  if (!segments.empty()) {
    d.title = std::move(segments.front());
    d.lines.assign(std::make_move_iterator(segments.begin() + 1),
                   std::make_move_iterator(segments.end()));
  }
  return d;
}

void draw_block_frame(int x, int y, int w, int h, std::string_view title) {
  const int p = (w - length(title)) / 2;
  const std::string bar = cut(repeat(p, ' ') + std::string(title) + repeat(p + 2, ' '), w);
  USE_ROLE(kFrameRole);
  WRITE_AT(y, x, std::string(1, kBlockLower));
  USE_ROLE(kTitleRole);
  WRITE_AT(y, x + 1, bar);
  const std::string blanks = repeat(w, ' ');
  for (int r = y + 1; r <= y + h; ++r) {
    USE_ROLE(kFrameRole);
    WRITE_AT(r, x, std::string(1, kBlockFull));
    USE_ROLE(kInteriorRole);
    WRITE_AT(r, x + 1, blanks);
  }
  USE_ROLE(kFrameRole);
  WRITE_AT(y + h + 1, x, repeat(w, kBlockUpper));
}

void draw_double_frame(int x, int y, int w, int h, std::string_view title) {
  int p = (w - length(title)) / 2;
  if (p > 1) --p;
  const std::string top = cut(repeat(p, kDoubleHorizontal) + ' ' + std::string(title) + ' ' +
                                  repeat(p + 2, kDoubleHorizontal),
                              w);
  USE_ROLE(kInteriorRole);
  WRITE_AT(y, x, kDoubleTopLeft + top + kDoubleTopRight);
  const std::string side = kDoubleVertical + repeat(w, ' ') + kDoubleVertical;
  for (int r = y + 1; r <= y + h; ++r) WRITE_AT(r, x, side);
  WRITE_AT(y + h + 1, x, kDoubleBottomLeft + repeat(w, kDoubleHorizontal) + kDoubleBottomRight);
}

// The bar of a pick-list line: a blank, the line, blanks, exactly width characters.
std::string pick_bar(const std::string& line, int width) {
  return cut(" " + line + repeat(width, ' '), width);
}

}  // namespace

std::vector<std::string> split_dialog_text(std::string_view text) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\\', start)) != std::string_view::npos; start = end + 1)
    segments.emplace_back(text.substr(start, end - start));
  return segments;
}

void DRAW_BOX(int x, int y, int w, int h, std::string_view title) {
  if (h == 0) h = 1;
  if (w == 0) w = length(title) + 4;
  if (x == 0) x = (80 - w) / 2;
  if (y == 0) y = (24 - h) / 2;
  if (ctx().rt.colour_flag == 1)
    draw_block_frame(x, y, w, h, title);
  else
    draw_double_frame(x, y, w, h, title);
  SET_CURSOR(0, 0);
  USE_ROLE(kInteriorRole);
}

void MESSAGE_BOX(int y, int x, std::string_view text) {
  const DialogLines d = split_lines(text, 16);
  const int n = static_cast<int>(d.lines.size());
  if (n == 0) return;
  const int w = d.m + 4;
  if (x == 0) x = (76 - d.m) / 2;
  if (y == 0) y = (23 - 2 * n) / 2;
  DRAW_BOX(x, y, w, 2 * n + 1, d.title);
  USE_ROLE(kInteriorRole);
  for (int j = 1; j <= n; ++j) WRITE_AT(y + 2 * j, x + 3, cut(d.lines[j - 1], 80));
  SET_CURSOR(0, 0);
}

int CHOOSE_KEY(std::string_view keys) {
  for (;;) {
    const std::string k = READ_KEY();
    if (!k.empty()) {
      const std::size_t pos = keys.find(k);
      if (pos != std::string_view::npos) return static_cast<int>(pos) + 1;
      if (k == std::string(1, key::kEsc)) return -1;
    }
    BEEP();
  }
}

YesNo CHOOSE_YES_NO() {
  const int choice = CHOOSE_KEY("nNjJ");
  if (choice < 0) return YesNo::kEsc;
  return choice > 2 ? YesNo::kYes : YesNo::kNo;
}

bool ANSWERED_YES() { return CHOOSE_YES_NO() == YesNo::kYes; }

bool ASKED_YES(std::string_view question) {
  CLEAR_SCREEN();
  MESSAGE_BOX(0, 0, question);
  return ANSWERED_YES();
}

void PICK_LINE(int x, int y, std::string_view text, int& choice, int& leaving_key) {
  const DialogLines d = split_lines(text, 24);
  const int n = static_cast<int>(d.lines.size());
  if (n == 0) return;
  if (x == 0) x = (76 - d.m) / 2;
  if (y == 0) y = (19 - 2 * n) / 2;
  const int bar_width = d.m + 2;
  auto draw_bar = [&](int j, int role) {
    USE_ROLE(role);
    WRITE_AT(y + 1 + j, x + 3, pick_bar(d.lines[j - 1], bar_width));
  };

  DRAW_BOX(x - 1, y, d.m + 8, n + 5, d.title);
  for (int j = 1; j <= n; ++j) draw_bar(j, kBarRole);
  draw_bar(1, kHighlightRole);
  USE_ROLE(kInteriorRole);
  WRITE_AT(y + n + 3, x + 3, "Cursortasten zum Wählen"_cp);
  WRITE_AT(y + n + 4, x + 3, "ENTER zum Übernehmen"_cp);

  choice = 1;
  for (;;) {
    const std::string k = READ_KEY();
    if (k == std::string(1, key::kEsc)) {
      leaving_key = 27;
      return;
    }
    if (k == std::string(1, key::kEnter)) {
      leaving_key = 0;
      return;
    }
    int next = choice;
    if (k == key::extended(key::kUp) && choice > 1) next = choice - 1;
    if (k == key::extended(key::kDown) && choice < n) next = choice + 1;
    if (next != choice) {
      draw_bar(choice, kBarRole);
      choice = next;
      draw_bar(choice, kHighlightRole);
      USE_ROLE(kInteriorRole);
    }
  }
}

}  // namespace runtime
