#include "app/customers/customer_text.h"

#include "vars/vars.h"

namespace app::customers {

namespace {

constexpr std::string_view kIndent = "            ";  // 12 blanks

bool blank(std::string_view t) { return t.find_first_not_of(' ') == std::string_view::npos; }

// Without the blanks at either end.
std::string_view trimmed(std::string_view t) {
  const std::size_t b = t.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// Element k (1-based) of a variable of elements of size characters.
std::string_view element(std::span<const char> area, int size, int k) {
  const auto at = static_cast<std::size_t>((k - 1) * size);
  if (at + static_cast<std::size_t>(size) > area.size()) return {};
  return std::string_view(area.data() + at, static_cast<std::size_t>(size));
}

// The length of the next piece of text and how much of text it takes (the piece and the
// blank it was cut before).
struct Piece {
  std::size_t length, taken;
};
Piece next_piece(std::string_view text, std::size_t width) {
  if (text.size() <= width) return {text.size(), text.size()};
  const std::size_t cut = text.rfind(' ', width - 1);
  // Only a text that is no customer text has no blank to cut at; it is cut hard.
  if (cut == std::string_view::npos) return {width, width};
  return {cut, cut + 1};
}

}  // namespace

CustomerFields::CustomerFields() {
  const vars::Descriptor& such = vars::descriptor(vars::FIND_DESCNR("ku_such"));
  const vars::Descriptor& address = vars::descriptor(vars::FIND_DESCNR("ku_adr"));
  const vars::Descriptor& phone = vars::descriptor(vars::FIND_DESCNR("ku_tel"));
  such_ = vars::value_area(such).first(static_cast<std::size_t>(such.element_size));
  address_ = vars::value_area(address);
  address_size_ = address.element_size;
  phone_ = vars::value_area(phone);
  phone_size_ = phone.element_size;
}

void CustomerFields::text(std::string& out) const {
  out.clear();
  for (int k = 1; k <= 6; ++k) {
    const std::string_view line = trimmed(element(address_, address_size_, k));
    if (line.empty()) continue;
    if (!out.empty()) out += ", ";
    out += line;
  }
}

std::string CustomerFields::text() const {
  std::string out;
  text(out);
  return out;
}

void CustomerFields::each_line(int width, const LineSink& sink) const {
  text(text_);
  each_customer_line(std::string_view(such_.data(), such_.size()), text_,
                     element(phone_, phone_size_, 1), element(phone_, phone_size_, 2), width,
                     sink);
}

std::vector<std::string> CustomerFields::lines(int width) const {
  std::vector<std::string> out;
  each_line(width, [&out](std::string_view line) { out.emplace_back(line); });
  return out;
}

std::string customer_text() { return CustomerFields().text(); }

void each_customer_line(std::string_view such, std::string_view text, std::string_view phone,
                        std::string_view fax, int width, const LineSink& sink) {
  const std::size_t w = static_cast<std::size_t>(width > 0 ? width : 1);
  std::string line;
  bool first = true;
  for (;;) {
    const Piece p = next_piece(text, w);
    line.assign(first ? such : kIndent);
    if (first) line += "  ";
    line += text.substr(0, p.length);
    sink(line);
    first = false;
    if (p.taken == text.size()) break;
    text.remove_prefix(p.taken);
  }
  for (const auto& [label, number] : {std::pair{"Tel. ", phone}, std::pair{"FAX  ", fax}}) {
    if (blank(number)) continue;
    line.assign(kIndent).append(label).append(number);
    sink(line);
  }
}

std::vector<std::string> customer_lines(std::string_view such, std::string_view text,
                                        std::string_view phone, std::string_view fax, int width) {
  std::vector<std::string> lines;
  each_customer_line(such, text, phone, fax, width,
                     [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> current_customer_lines(int width) { return CustomerFields().lines(width); }

}  // namespace app::customers
