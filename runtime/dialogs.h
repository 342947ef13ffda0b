// Boxes, message boxes, key choice and the pick list.
//
// A dialog text is "\"-terminated segments: the first the title, each further one a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The segments of a dialog text (text after the last "\" is dropped).
std::vector<std::string> split_dialog_text(std::string_view text);

void DRAW_BOX(int column, int row, int width, int height, std::string_view title);
void MESSAGE_BOX(int row, int column, std::string_view text);
// 1-based position of the pressed key in keys, -1 for ESC when ESC is not in keys;
// any other key beeps.
int CHOOSE_KEY(std::string_view keys);

// A J/N question's answer: "n"/"N" no, "j"/"J" yes; ESC is its own answer so that a caller can
// end a run on it, and counts as no for the callers that do not.
enum class YesNo { kNo, kYes, kEsc };
YesNo CHOOSE_YES_NO();
bool ANSWERED_YES();
// The question in a message box on a cleared screen; true for "j"/"J".
bool ASKED_YES(std::string_view question);
// choice: the chosen line; leaving_key: 0 (ENTER) or 27 (ESC).
void PICK_LINE(int column, int row, std::string_view text, int& choice, int& leaving_key);

}  // namespace runtime
