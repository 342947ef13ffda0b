// The local date.
#pragma once

namespace platform {

struct Date {
  int day, month, year;  // year with four digits
};

Date today();

}  // namespace platform
