// The lines one customer takes in the customer lists: the address joined into one text and
// broken into lines that fit the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::customers {

// The lines on screen hold 67 characters of customer text, those on paper 86.
inline constexpr int kScreenTextWidth = 67;
inline constexpr int kPaperTextWidth = 86;

// Address lines 1 to 6 of the current customer that are not blank, each trimmed, joined
// with ", ".
std::string customer_text();

// The pieces of text, each at most width characters where a blank allows: a text longer
// than width is cut before its last blank at or before position width (the blank is
// dropped), and so on with the rest. A stretch without any blank is cut at width.
std::vector<std::string> break_text(std::string_view text, int width);

// The list lines of a customer: ku_such, two blanks and the first piece of the customer
// text; each further piece after 12 blanks; then "Tel. " and "FAX  " lines, each after 12
// blanks, when the numbers are set.
std::vector<std::string> customer_lines(std::string_view such, std::string_view text,
                                        std::string_view phone, std::string_view fax, int width);
// The same for the current customer.
std::vector<std::string> current_customer_lines(int width);

}  // namespace app::customers
