// Windows with a saved background: a framed rectangle with shadow and title that puts back
// what it covered when it closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

struct Window {
  bool open = false;
  std::vector<std::uint8_t> save_buffer;  // column, row, width, height, then the cells
  int column = 0, row = 0;
  int width = 20, height = 5;
  int frame_role = 7, fill_role = 7, shadow_role = 31, text_role = 9, title_role = 8;
  int frame_style = 1;   // 0 none, 1 single, 2 double, 3 blank, 4..7 shade blocks
  int shadow_style = 0;  // 0/2 none, 1 recolour, 3 blank, 4..7 shade blocks
};

void WINDOW_INIT(Window& w);
void WINDOW_SIZE(int width, int height, int frame_style, int shadow_style, Window& w);
void WINDOW_ROLES(int frame_role, int fill_role, int shadow_role, int text_role, int title_role,
                  Window& w);
void WINDOW_OPEN(int column, int row, std::string_view title, Window& w);
void WINDOW_CLOSE(Window& w);
void WINDOW_WRITE(int row_offset, int column_offset, std::string_view text, const Window& w);
void WINDOW_TEXT_ROLE(int role, Window& w);

// buffer receives column, row, width, height and the cells; it is resized to fit.
void SAVE_AREA(std::vector<std::uint8_t>& buffer, int column, int row, int width, int height);
void RESTORE_AREA(const std::vector<std::uint8_t>& buffer);
void FILL_AREA(int column, int row, int width, int height, int role, char character);

}  // namespace runtime
