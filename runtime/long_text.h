// Long text buffers for texts beyond 255 characters: declaration lists, field lists and
// mask texts. The runtime allocates buffers 1 to 4 at start; characters count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime_state.h"

namespace runtime {

// The runtime's buffer 1 (2000 bytes: field lists of files being created), 2 and 3 (search
// and display masks of selection dialogs), 4 (spare); n outside 1..4 is a programming error.
LongText& long_text_buffer(int n);

void LONG_TEXT_ALLOC(LongText& b, std::uint16_t capacity);
void LONG_TEXT_FREE(LongText& b);
void LONG_TEXT_SET(LongText& b, std::string_view t1, std::string_view t2 = {},
                   std::string_view t3 = {}, std::string_view t4 = {});
void LONG_TEXT_FILL(LongText& b, int p, int n, char c);
std::string LONG_TEXT_GET(const LongText& b, int p, int n);
void LONG_TEXT_PUT(LongText& b, int p, int n, std::string_view t);
int LONG_TEXT_POS(int start, const LongText& b, char c);

}  // namespace runtime
