// The VARS module: named, typed program variables declared by text, kept as fixed-width
// texts in one value store, their normal forms and empty values, the element editor of
// the masks, and the common result messages.
//
// Names are compared exactly (case matters). Indexes address elements 1..count; index 0
// and index 1 are the same element. Misuse by the program (an unknown name, an index
// beyond the count, an invalid type specification, a full table or store) is fatal: the
// message stands on row 24, a key is awaited and the program ends with exit code 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/runtime_state.h"
#include "vars/descriptor.h"

namespace vars {

inline constexpr int kDescriptorCount = 300;

// ---- module start ----------------------------------------------------------------------

// Registers the start procedure with the runtime (banner "VARS").
void VARS_INIT();
// The start procedure: takes the value store, frees every descriptor and declares `datum`
// with the runtime's today text. Tests of other modules may call it directly.
void vars_start();

// ---- declarations ----------------------------------------------------------------------

// Declares every "name|spec" item of a comma-separated list, in order; an empty item (two
// commas in a row) ends the list, an item without "|" is skipped.
void V_DEFLIST(std::string_view list);
void V_DEFINE(std::string_view name, std::string_view specification);
// Fills type code, element size, width, decimals, count and total size from a type
// specification such as "S40[6]", "B7:2]", "T3]", "D1[2]".
void GETVARDAT(std::string_view specification, Descriptor& d);
// Declares a variable exactly as described (a descriptor read from a file), with a new
// store offset. A descriptor that fails descriptor_is_valid is fatal.
void VD_DEFINE(const Descriptor& d);
// True when VD_DEFINE of every descriptor not declared yet (VD_COMPARE 0) would find a free
// descriptor and room in the value store. A record file checks the variables its header
// declares first, so that a damaged header is refused instead of ending the program.
bool defines_fit(std::span<const Descriptor> descriptors);

// ---- lookup ----------------------------------------------------------------------------

// Descriptor number 1..300 of a name; fatal when the name is not declared.
int FIND_DESCNR(std::string_view name);
// The same, 0 when not declared.
int V_FIND(std::string_view name);
// A copy of the descriptor of a name; fatal when not declared.
Descriptor V_DESC(std::string_view name);
// The descriptor with a number from FIND_DESCNR or V_FIND; fatal outside 1..300.
const Descriptor& descriptor(int number);
// 1: declared and identical, -1: declared but incompatible, 0: not declared.
int VD_COMPARE(const Descriptor& d);

// ---- values ----------------------------------------------------------------------------

void V_SET(std::string_view name, int index, std::string_view text);
std::string V_GET(std::string_view name, int index);
std::string VD_GET(const Descriptor& d, int index);
// The same characters without a copy: valid until the variable's value changes.
std::string_view VD_VIEW(const Descriptor& d, int index);
double V_GETREAL(std::string_view name, int index);
std::int16_t V_GETINT(std::string_view name, int index);
void V_CLEAR(std::string_view name);
void VD_CLEAR(const Descriptor& d);
// Copies raw stored characters; index 0 is the whole variable, any other index one element.
void VD_MOVE(const Descriptor& source, int source_index, const Descriptor& target,
             int target_index);
void V_MOVE(std::string_view source, int source_index, std::string_view target,
            int target_index);
// The whole stored value of a variable (total size characters) inside the value store, for
// record transfer without conversion. Fatal when the descriptor's store range lies outside
// the store. Valid until the context changes.
std::span<char> value_area(const Descriptor& d);

// ---- tokens ----------------------------------------------------------------------------

// The next piece of text up to separator, from position (1-based); position moves past the
// separator and becomes 0 after the last piece. Position 0 or beyond the end: empty piece.
std::string V_TOKEN(std::string_view text, int& position, std::string_view separator);
// The same over a long text buffer, up to its used length.
std::string V_TOKEN_LONG(const runtime::LongText& buffer, int& position, char separator);

// ---- normal forms ----------------------------------------------------------------------

// The stored form of text for the variable's type: exactly element-size characters.
std::string VD_NORM(std::string_view text, const Descriptor& d);
// The empty value of the variable's type: exactly element-size characters.
std::string VD_EMPTY(const Descriptor& d);
// text followed by width blanks, cut to width characters.
std::string V_PAD(std::string_view text, int width);
// FIT_NUMBER of text in width with every blank turned into "0": 7 gives "07" for width 2;
// empty, zero and too large values give width zeros.
std::string zero_padded(std::string_view text, int width);

// ---- editing ---------------------------------------------------------------------------

// Edits element index (0 = 1) at (column, row) and stores its normal form back. Returns
// the leaving key: the character code, or the scan code of an extended key; Left in the
// first column leaves with Shift-Tab (15), Right in the last column with Tab (9).
int VD_EDIT(int column, int row, int index, const Descriptor& d);

// ---- result messages -------------------------------------------------------------------

// The message of a result code from the common list (pieces separated by "\").
std::string error_text(int code);
// Shows the message in a centred box under "Fehlermeldung:" and waits for a key; 0 does
// nothing.
void V_ERRMSG(int code);

}  // namespace vars
