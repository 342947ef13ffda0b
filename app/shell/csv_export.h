// Record files as CSV files for spreadsheets and other programs: UTF-8, one heading line of
// the variable names, one line per record in the order of index 1, fields separated by
// semicolons, amounts with a decimal comma, lines ending in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recfiles/recfiles.h"

namespace app {

// A CSV field: the text (UTF-8) as it is, or in quotes with quotes doubled when it holds a
// semicolon, a quote or a line break.
std::string csv_field(std::string_view utf8_text);

// The CSV text of every record of the file. The file's current record and its variables are
// as before afterwards. Returns the file status: 0, or the error of the walk (shown).
std::int16_t record_file_csv(recfiles::XSAM& file, std::string& out);

// "Export (CSV)" of a list menu: writes the file into the data directory (replaced safely
// when it exists) and names it in a box titled `title`; an empty record file writes none.
void export_csv(recfiles::XSAM& file, std::string_view file_name, std::string_view title);

}  // namespace app
