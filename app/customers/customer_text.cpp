#include "app/customers/customer_text.h"

#include "runtime/text.h"
#include "vars/vars.h"

namespace app::customers {

namespace {

const std::string kIndent(12, ' ');

bool blank(std::string_view t) { return t.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string customer_text() {
  std::string text;
  for (int k = 1; k <= 6; ++k) {
    const std::string line = runtime::TRIM(vars::V_GET("ku_adr", k));
    if (line.empty()) continue;
    if (!text.empty()) text += ", ";
    text += line;
  }
  return text;
}

std::vector<std::string> break_text(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(width > 0 ? width : 1);
  std::vector<std::string> pieces;
  while (text.size() > w) {
    const std::size_t cut = text.rfind(' ', w - 1);
    if (cut == std::string_view::npos) {
      // Only a text that is no customer text can get here; it is cut hard.
      pieces.emplace_back(text.substr(0, w));
      text.remove_prefix(w);
    } else {
      pieces.emplace_back(text.substr(0, cut));
      text.remove_prefix(cut + 1);
    }
  }
  pieces.emplace_back(text);
  return pieces;
}

std::vector<std::string> customer_lines(std::string_view such, std::string_view text,
                                        std::string_view phone, std::string_view fax, int width) {
  std::vector<std::string> lines;
  for (const std::string& piece : break_text(text, width))
    lines.push_back((lines.empty() ? std::string(such) + "  " : kIndent) + piece);
  if (!blank(phone)) lines.push_back(kIndent + "Tel. " + std::string(phone));
  if (!blank(fax)) lines.push_back(kIndent + "FAX  " + std::string(fax));
  return lines;
}

std::vector<std::string> current_customer_lines(int width) {
  return customer_lines(vars::V_GET("ku_such", 1), customer_text(), vars::V_GET("ku_tel", 1),
                        vars::V_GET("ku_tel", 2), width);
}

}  // namespace app::customers
