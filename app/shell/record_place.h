// A look into a record file that leaves the program where it was: the file's current record
// and the values of the file's variables come back when the look ends. Lookups for exports
// walk files whose current record other steps still rely on (the booking writes the
// invoice's customer back at the customer file's current record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recfiles/recfiles.h"

namespace app {

class KeptRecordPlace {
 public:
  explicit KeptRecordPlace(recfiles::XSAM& file);
  ~KeptRecordPlace();
  KeptRecordPlace(const KeptRecordPlace&) = delete;
  KeptRecordPlace& operator=(const KeptRecordPlace&) = delete;

 private:
  recfiles::XSAM& file_;
  bool had_current_;
  int index_;
  std::int32_t position_;
  std::int16_t error_;
  std::vector<std::pair<int, std::string>> values_;  // descriptor number, value bytes
};

// The descriptor numbers of a file's record variables: the fields in record order, a name
// given twice taken once.
std::vector<int> record_variables(const recfiles::XSAM& file);

}  // namespace app
