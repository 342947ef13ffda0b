// Reading and checking the numbers of an XSAM, MSAM or SSAM header.
#pragma once

#include <cstdint>
#include <string>

#include "recfiles/xsam_format.h"

namespace recfiles {

struct StoredHeader {
  // The numbers as stored; for MSAM and SSAM, which store neither S nor K_i and O_i,
  // those follow from the layout rule.
  XsamLayout numbers;
  std::int64_t data_offset_again = 0;  // the second data offset of an XSAM header
};

// Reads the numbers that follow the kind text and description, from their place in the header.
// 0, or -305 when a read fails, or -339 when an XSAM index count is out of range (its
// index triples cannot be read then).
int read_header_numbers(int handle, int kind, StoredHeader& out);

// Checks every number before use: n 1..5, m 1..100, C 1..30000 (-319), L_i 1..30000,
// R positive, S within 32 bits, the used header within 3600 bytes and the layout rule
// (-339). On success layout is the file's layout.
int check_header_numbers(const StoredHeader& stored, XsamLayout& layout, std::string& argument);

}  // namespace recfiles
