#include "app/einvoice/buyer.h"

#include <array>
#include <vector>

#include "app/einvoice/checks.h"

namespace app::einvoice {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The distinguishing signs of vehicles that addresses used before ISO codes.
std::string country_for_letters(std::string_view letters) {
  struct Sign {
    std::string_view sign, iso;
  };
  static constexpr std::array<Sign, 33> kSigns = {{
      {"D", "DE"},   {"A", "AT"},   {"CH", "CH"}, {"F", "FR"},  {"I", "IT"},  {"NL", "NL"},
      {"B", "BE"},   {"L", "LU"},   {"DK", "DK"}, {"PL", "PL"}, {"CZ", "CZ"}, {"E", "ES"},
      {"P", "PT"},   {"S", "SE"},   {"N", "NO"},  {"FIN", "FI"}, {"GB", "GB"}, {"IRL", "IE"},
      {"GR", "GR"},  {"H", "HU"},   {"SK", "SK"}, {"SLO", "SI"}, {"HR", "HR"}, {"FL", "LI"},
      {"M", "MT"},   {"MC", "MC"},  {"RO", "RO"}, {"BG", "BG"}, {"LT", "LT"}, {"LV", "LV"},
      {"EST", "EE"}, {"TR", "TR"},  {"USA", "US"}}};
  for (const Sign& s : kSigns)
    if (s.sign == letters) return std::string(s.iso);
  if (country_code_known(letters)) return std::string(letters);
  return {};
}

// Words of a text split at blanks, commas and semicolons.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == ';')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != ';') ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Where a postcode that starts with `digits` digits ends: some countries' postcodes go on
// after a blank or a hyphen ("1012 AB" in the Netherlands, "00-950" in Poland, "110 00" in
// the Czech Republic, Slovakia, Sweden and Greece).
std::size_t postcode_length(std::string_view line, std::size_t digits, std::string_view country) {
  auto at = [&](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
  if (country == "NL" && at(digits) == ' ' && is_upper(at(digits + 1)) &&
      is_upper(at(digits + 2)) && at(digits + 3) == ' ')
    return digits + 3;
  if (country == "PL" && digits == 2 && at(2) == '-' && is_digit(at(3)) && is_digit(at(4)) &&
      is_digit(at(5)))
    return 6;
  if ((country == "CZ" || country == "SK" || country == "SE" || country == "GR") && digits == 3 &&
      at(3) == ' ' && is_digit(at(4)) && is_digit(at(5)) && at(6) == ' ')
    return 6;
  return digits;
}

}  // namespace

std::optional<PostcodeLine> parse_postcode_line(std::string_view line,
                                                std::string_view seller_country) {
  line = trimmed(line);
  std::string country(seller_country);
  std::size_t i = 0;
  while (i < line.size() && is_upper(line[i])) ++i;
  if (i > 0) {
    if (i >= line.size() || line[i] != '-') return std::nullopt;
    country = country_for_letters(line.substr(0, i));
    if (country.empty()) return std::nullopt;
    line.remove_prefix(i + 1);
  }
  std::size_t digits = 0;
  while (digits < line.size() && is_digit(line[digits])) ++digits;
  const std::size_t length = postcode_length(line, digits, country);
  if (length < 3 || digits > 6 || length >= line.size() || line[length] != ' ') return std::nullopt;
  const std::string_view city = trimmed(line.substr(length));
  if (city.empty()) return std::nullopt;
  return PostcodeLine{country, std::string(line.substr(0, length)), std::string(city)};
}

Party parse_address(const std::array<std::string, 6>& lines, std::string_view seller_country) {
  Party p;
  p.name = std::string(trimmed(lines[0]));
  p.address.country = std::string(seller_country);
  std::size_t end = lines.size();
  for (std::size_t i = lines.size(); i-- > 1;) {
    if (trimmed(lines[i]).empty()) continue;
    if (auto pc = parse_postcode_line(lines[i], seller_country)) {
      p.address.country = pc->country;
      p.address.postcode = pc->postcode;
      p.address.city = pc->city;
      end = i;
      break;
    }
  }
  // In a German address the street is the line just above the postcode line; lines between
  // the name and the street are a department or "z. Hd.", address lines 2 and 3.
  std::vector<std::string> between;
  for (std::size_t i = 1; i < end; ++i)
    if (!trimmed(lines[i]).empty()) between.emplace_back(trimmed(lines[i]));
  if (between.empty()) return p;
  // Without a postcode line the lines keep their order: street first.
  const bool postcode_found = end < lines.size();
  p.address.street = postcode_found ? between.back() : between.front();
  if (postcode_found) between.pop_back(); else between.erase(between.begin());
  if (!between.empty()) p.address.line_two = between[0];
  for (std::size_t i = 1; i < between.size(); ++i)
    p.address.line_three += (p.address.line_three.empty() ? "" : ", ") + between[i];
  return p;
}

std::string first_email(std::initializer_list<std::string_view> texts) {
  // An address may stand in brackets or end a sentence: "<a@b.de>", "(a@b.de)", "a@b.de.".
  static constexpr std::string_view kMarks = "<>()[]\"'.:";
  for (std::string_view text : texts)
    for (std::string_view w : words(text)) {
      while (!w.empty() && kMarks.find(w.front()) != std::string_view::npos) w.remove_prefix(1);
      while (!w.empty() && kMarks.find(w.back()) != std::string_view::npos) w.remove_suffix(1);
      if (email_shape_ok(w)) return std::string(w);
    }
  return {};
}

namespace {

std::string labelled_value(std::initializer_list<std::string_view> texts, std::string_view label) {
  for (std::string_view text : texts)
    if (const std::size_t at = text.find(label); at != std::string_view::npos) {
      const std::string_view rest = trimmed(text.substr(at + label.size()));
      if (!rest.empty()) return std::string(words(rest).front());
    }
  return {};
}

}  // namespace

std::string leitweg_id(std::initializer_list<std::string_view> texts) {
  return labelled_value(texts, "Leitweg-ID:");
}

std::string buyer_vat_id(std::initializer_list<std::string_view> texts) {
  return compact_vat_id(labelled_value(texts, "USt-IdNr.:"));
}

}  // namespace app::einvoice
