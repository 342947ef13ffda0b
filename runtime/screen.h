// Screen output: the cursor, the current attribute and every write into the screen image,
// plus the program's standard text output (WRITE / WRITELN).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

void USE_ROLE(int number);
void SET_COLOURS(int foreground, int background);
void SET_CURSOR(int row, int column);
void WRITE_AT(int row, int column, std::string_view text);
void CLEAR_SCREEN();
void CLEAR_SCREEN_ROLE(int role);
void CLEAR_SCREEN_COLOURS(int foreground, int background);
void TITLE_SCREEN(int title_role, int screen_role, std::string_view title);
void RESTORE_SCREEN();

// Standard text output at the cursor in the current attribute: carriage return moves to
// column 0 of the next row, line feed to column 0 of the same row, below row 24 the image
// scrolls. Before the start procedure attaches it, this is plain standard output.
void WRITE(std::string_view text);
// WRITE(text) followed by the line end CR LF.
void WRITELN(std::string_view text = {});

// Reading the image back, for dialogs that save and restore areas and for tests.
std::uint8_t cell_char(int row, int column);
std::uint8_t cell_attr(int row, int column);
// The characters of a row from column, count cells (cut at the row end).
std::string row_text(int row, int column = 0, int count = 80);

// Shows the image on the console now.
void present_screen();

}  // namespace runtime
