// The lines one customer takes in the customer lists: the address joined into one text and
// broken into lines that fit the list.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app::customers {

// The lines on screen hold 67 characters of customer text, those on paper 86.
inline constexpr int kScreenTextWidth = 67;
inline constexpr int kPaperTextWidth = 86;

// Takes one list line; the text is valid only during the call.
using LineSink = std::function<void(std::string_view line)>;

// The current customer's fields in the value store, found once: a list reads every
// customer through them without looking the names up again. Valid while the variables are.
class CustomerFields {
 public:
  CustomerFields();
  // Address lines 1 to 6 that are not blank, each trimmed, joined with ", ".
  std::string text() const;
  void text(std::string& out) const;
  // The list lines of the current customer (customer_lines), one at a time or all.
  void each_line(int width, const LineSink& sink) const;
  std::vector<std::string> lines(int width) const;

 private:
  std::span<const char> such_, address_, phone_;
  int address_size_ = 0, phone_size_ = 0;
  mutable std::string text_;  // the customer text, kept for its room
};

// Address lines 1 to 6 of the current customer that are not blank, each trimmed, joined
// with ", ".
std::string customer_text();

// The list lines of a customer: ku_such, two blanks and the first piece of the customer
// text; each further piece after 12 blanks; then "Tel. " and "FAX  " lines, each after 12
// blanks, when the numbers are set. The pieces are at most width characters where a blank
// allows: a text longer than width is cut before its last blank at or before position
// width (the blank is dropped), and so on with the rest. A stretch without any blank is
// cut at width.
std::vector<std::string> customer_lines(std::string_view such, std::string_view text,
                                        std::string_view phone, std::string_view fax, int width);
// The same lines handed to sink one at a time.
void each_customer_line(std::string_view such, std::string_view text, std::string_view phone,
                        std::string_view fax, int width, const LineSink& sink);
// The same for the current customer.
std::vector<std::string> current_customer_lines(int width);

}  // namespace app::customers
