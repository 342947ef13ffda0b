#include "runtime/currency.h"

#include "runtime/context.h"
#include "runtime/text.h"

namespace runtime {

void SET_CURRENCY(std::string_view code) {
  std::string c = TRIM(code);
  ctx().rt.currency = c.empty() ? "EUR" : c;
}

std::string CURRENCY_CODE() { return ctx().rt.currency; }

std::string CURRENCY_TEXT() { return OLD_CURRENCY_MODE() ? "DM" : ctx().rt.currency; }

bool OLD_CURRENCY_MODE() { return ctx().rt.currency == "DEM"; }

std::string OLD_CURRENCY_PREFIX(std::string_view old_text) {
  return OLD_CURRENCY_MODE() ? std::string(old_text) : SPACES(static_cast<int>(old_text.size()));
}

}  // namespace runtime
