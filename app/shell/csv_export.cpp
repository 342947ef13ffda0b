/*
 * Builds the whole CSV text in memory and hands it to the disk in one call, so a walk that fails
 * leaves an existing export untouched. Heading and record lines run through the same variable
 * numbers and element counts, which keeps each cell under its name. Every step of the walk puts a
 * record into the variables, and the cells are read from there. A new kind of column therefore has
 * to be handled alike in both line builders.
 */
#include "app/shell/csv_export.h"

#include <algorithm>
#include <vector>

#include "app/shell/record_place.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/startup.h"
#include "runtime/text.h"
#include "vars/descriptor.h"
#include "vars/vars.h"

namespace app {

namespace {

bool is_amount(const vars::Descriptor& d) {
  // Holds only while the codes from kTypeD1 to kTypeD4 stay adjacent, with no other type between
  // them.
  return d.type_code >= vars::kTypeD1 && d.type_code <= vars::kTypeD4;
}

// An element as a spreadsheet reads it: texts without their padding on the right, numbers
// and dates without any padding, amounts with a decimal comma.
std::string cell(const vars::Descriptor& d, int index) {
  std::string value = vars::VD_GET(d, index);
  if (d.type_code == vars::kTypeS)
    runtime::TRIM_RIGHT(value);
  else
    value = runtime::TRIM(value);
  // "1234.50" becomes "1234,50"; the comma needs no quotes because semicolons separate the fields.
  if (is_amount(d)) std::replace(value.begin(), value.end(), '.', ',');
  return csv_field(cp437::to_utf8(value));
}

std::string heading(const std::vector<int>& numbers) {
  std::string line;
  for (int n : numbers) {
    const vars::Descriptor& d = vars::descriptor(n);
    for (int k = 1; k <= d.count; ++k) {
      if (!line.empty()) line += ';';
      line += csv_field(d.count > 1 ? d.name() + "[" + std::to_string(k) + "]" : d.name());
    }
  }
  return line + "\r\n";
}

std::string record_line(const std::vector<int>& numbers) {
  std::string line;
  // An empty line cannot stand for "no cell yet" as it does in the heading: after a blank first
  // element the separator would be missing and the later cells would move one column left.
  bool first = true;
  for (int n : numbers) {
    const vars::Descriptor& d = vars::descriptor(n);
    for (int k = 1; k <= d.count; ++k) {
      if (!first) line += ';';
      first = false;
      line += cell(d, k);
    }
  }
  return line + "\r\n";
}

void show_box(std::string_view title, std::string_view lines) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, std::string(title) + "\\" + std::string(lines) +
                                 std::string("Bitte Taste drücken!"_cp) + "\\");
  runtime::WAIT_KEY();
}

}  // namespace

std::string csv_field(std::string_view utf8_text) {
  if (utf8_text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(utf8_text);
  std::string out = "\"";
  for (char c : utf8_text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::int16_t record_file_csv(recfiles::XSAM& file, std::string& out) {
  const std::vector<int> numbers = record_variables(file);
  out = heading(numbers);
  // Has to stand before FIRST, since the walk moves the current record and overwrites the
  // variables.
  KeptRecordPlace kept(file);
  for (file.FIRST(1); file.error_code() == 0; file.PLUS()) out += record_line(numbers);
  const std::int16_t status = file.error_code();
  // kPastEnd is the normal end of the walk and kEmpty a file without records; with kEmpty, out
  // holds just the heading.
  if (status == recfiles::xsam_error::kEmpty || status == recfiles::xsam_error::kPastEnd) return 0;
  recfiles::XSAM_REPORT(file);
  return status;
}

void export_csv(recfiles::XSAM& file, std::string_view file_name, std::string_view title) {
  std::string text;
  if (record_file_csv(file, text) != 0) return;
  // Only the heading is there when the first line end is also the last: for "a;b\r\n" the find
  // gives 3, and 3 + 2 is the size.
  if (text.find("\r\n") + 2 == text.size()) {
    show_box(title, "Die Datei enthält\\keine Daten.\\"_cp);
    return;
  }
  // A BOM lets spreadsheet programs on Windows read the file as UTF-8.
  if (const int e = platform::write_whole_file(file_name, "\xEF\xBB\xBF" + text); e != 0) {
    show_box(title, "Die Datei " + std::string(file_name) + "\\konnte nicht geschrieben\\werden (Fehler " +
                        std::to_string(e) + ").\\");
    return;
  }
  show_box(title, "Die Datei " + std::string(file_name) + "\\wurde geschrieben.\\");
}

}  // namespace app
