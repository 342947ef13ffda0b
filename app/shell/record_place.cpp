#include "app/shell/record_place.h"

#include <algorithm>

#include "vars/vars.h"

namespace app {

std::vector<int> record_variables(const recfiles::XSAM& file) {
  std::vector<int> out;
  for (int j = 1; j <= file.field_count(); ++j)
    if (std::find(out.begin(), out.end(), file.field(j)) == out.end()) out.push_back(file.field(j));
  return out;
}

KeptRecordPlace::KeptRecordPlace(recfiles::XSAM& file)
    : file_(file),
      had_current_(file.has_current()),
      index_(file.current_index()),
      position_(file.current_position()),
      error_(file.error_code()) {
  std::vector<int> numbers = record_variables(file);
  for (int i = 1; i <= file.index_count(); ++i)
    if (std::find(numbers.begin(), numbers.end(), file.key_variable(i)) == numbers.end())
      numbers.push_back(file.key_variable(i));
  for (int n : numbers) {
    const std::span<char> area = vars::value_area(vars::descriptor(n));
    values_.emplace_back(n, std::string(area.begin(), area.end()));
  }
}

KeptRecordPlace::~KeptRecordPlace() {
  // Reading the record again puts the file on it; the values, which the program may have
  // changed since it read the record, are put back after.
  if (had_current_) file_.GET(index_, position_);
  for (const auto& [n, bytes] : values_)
    std::copy(bytes.begin(), bytes.end(), vars::value_area(vars::descriptor(n)).begin());
  file_.set_error_code(error_);
}

}  // namespace app
