// The fixed-width line editor and the field editors built on it.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Edits text in place at (row, column) - note the order column, row. The width stays the
// text's length. leaving_key: the character code, or the scan code of an extended key.
void EDIT_LINE(int column, int row, std::string& text, int& leaving_key);
void SET_EDIT_ROLES(int field_role, int cursor_role, int after_role);
void EDIT_NUMBER(int column, int row, std::string& text, int& leaving_key, int width, long maximum);
void EDIT_FLAG(int column, int row, std::string& text, int& leaving_key);
void EDIT_CHAR_CODE(int column, int row, std::string& text, int& leaving_key);

bool IS_YES(std::string_view text);
std::string CHECK_MARK(std::string_view text);
void CHAR_CODE_NORM(std::string& text);
std::string CODE_TEXT(int code);

// One editing step of EDIT_LINE without the screen: applies a key to text at the 1-based
// position and returns true when the key ends editing (leaving_key then holds its code).
bool apply_edit_key(std::string& text, int& position, std::string_view key_text, int& leaving_key);

}  // namespace runtime
