// MASKED2: screen forms written in the mask language, bound by name to VARS variables,
// drawn as framed windows and edited field by field.
//
// A mask line shows its text literally except for sequences from "|" to the next "]":
//   |name]  |name[i]     editable field bound to the variable (element i)
//   |@name] |@w,name[i]  display-only field, optionally cut or padded to w characters
//   |#n]                 colour role n (0..64) for the characters that follow
//   |*f,c,a]             edit roles for the fields defined after it
// Failures leave a negative status and a detail text in the object; nothing is shown
// until FEHLER_MELDEN is called.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "masks/maske.h"
#include "runtime/runtime_state.h"

namespace masks {

// Error codes of the mask generator.
inline constexpr int kTooManyLines = -200, kTooManyFields = -201, kBadSequence = -202,
                     kBadColour = -203, kBadEditColours = -204, kUnknownVariable = -205,
                     kBadIndex = -206, kIndexOutOfRange = -207, kBadWidth = -208,
                     kTooWide = -210, kTooHigh = -211, kBadFieldNumber = -212,
                     kNotEditable = -213, kNoEditableField = -214, kFileNotFound = -215,
                     kReadError = -216;

// ---- building ------------------------------------------------------------------------

// Creates a mask object: MASKE or an application mask derived from it (extra constructor
// arguments follow the two sizes).
template <class T = MASKE, class... Args>
std::unique_ptr<T> MASKE_NEU(int max_lines, int max_fields, Args&&... args) {
  return std::make_unique<T>(max_lines, max_fields, std::forward<Args>(args)...);
}
// Releases the object; the pointer is empty afterwards.
template <class T>
void MASKE_FREI(std::unique_ptr<T>& mask) {
  mask.reset();
}

// Starts a new mask at column, row (0 = centre) with its title line.
void MASKE_BEGINN(MASKE& m, int column, int row, std::string_view title);
// Appends one body line; a line that fails to parse leaves no trace but the status.
void MASKE_ZEILE(MASKE& m, std::string_view text);
// A whole mask from one text cut at "\": the title, then the body lines.
void MASKE_TEXT(MASKE& m, int column, int row, std::string_view text);
void MASKE_TEXT(MASKE& m, int column, int row, const runtime::LongText& text);

// Size and placement, once per mask; false (with the status set) when the mask does not
// fit the screen.
bool layout(MASKE& m);

// ---- display and editing ---------------------------------------------------------------

// Lays out, draws the window and all fields.
void MASKE_ZEIGEN(MASKE& m);
// Draws all fields again (after the program changed their variables).
void MASKE_FELDER(MASKE& m);
// Edits the mask from start_field (0: the first editable field). The status is then the
// key that left the mask (13, 27, 73, 81) or a negative error.
void MASKE_EDIT(MASKE& m, int start_field);

// The message for a mask error code with the detail in place of "#"; empty for codes the
// mask generator does not know (those go to V_ERRMSG).
std::string mask_error_message(int status, std::string_view detail);

// ---- the module ------------------------------------------------------------------------

// The shared mask object (25 lines, 100 fields) that the module's start procedure creates.
// Using it before the start is a programming error (std::logic_error).
MASKE& STANDARDMASKE();

// The dialog step that forms of fixed lines share: on a cleared screen, the shared mask is
// built at the default place from the title and the lines, then edited from start_field
// (0: the first editable field) or, with kShowOnly, only shown. A mask error is reported with
// FEHLER_MELDEN. Returns the mask's status: the key that left it, 0 after showing, or the
// negative error.
inline constexpr int kShowOnly = -1;
int run_standard_mask(std::string_view title, std::span<const std::string_view> lines,
                      int start_field);
int run_standard_mask(std::string_view title, std::initializer_list<std::string_view> lines,
                      int start_field);

// The sizes of the shared mask, which a standard form's own mask has as well.
inline constexpr int kStandardLines = 25, kStandardFields = 100;

// The same dialog step for a form that a run shows again and again (a question per record):
// its lines are parsed once, into a mask of its own, at the first showing; each showing
// clears the screen and draws the form with the values its variables hold then, exactly as
// run_standard_mask would. A form that failed to build is built again at the next showing.
class StandardForm {
 public:
  StandardForm(std::string_view title, std::span<const std::string_view> lines);
  StandardForm(std::string_view title, std::initializer_list<std::string_view> lines)
      : StandardForm(title, std::span<const std::string_view>(lines.begin(), lines.size())) {}
  // run_standard_mask's result for the form's title and lines.
  int run(int start_field);

 private:
  std::string title_;
  std::vector<std::string> lines_;
  std::unique_ptr<MASKE> mask_;
  bool built_ = false;
};

// Registers the start procedure with the runtime (banner "MASKED2").
void MASKED2_INIT();
// The start procedure: creates STANDARDMASKE. Tests of other modules may call it directly.
void masked2_start();

}  // namespace masks
