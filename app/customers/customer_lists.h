// The customer lists on the screen and on paper: the record source they share (start
// customer and type filter chosen by the user, then the file in search-term order) and the
// four list types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/customers/customer_text.h"
#include "print/lists/list_generator.h"

namespace app::customers {

// A mask of one number field in edit_num, edited from its first field: 0 when it was left
// to go on, 27 on ESC, or the mask's negative error (already shown).
int edit_number_mask(std::string_view title, std::string_view line);

// The start dialog of every customer list: PICK_CUSTOMER chooses the first customer, a mask
// (titled the same unless mask_title is given) asks for the customer type. Returns the
// status: 0 when the list can start and type_filter holds the type (0 all types); the
// customer's status, or 27 when the type mask was left with ESC.
[[nodiscard]] std::int16_t choose_start(std::string_view title, std::int16_t& type_filter);
[[nodiscard]] std::int16_t choose_start(std::string_view title, std::string_view mask_title,
                                        std::int16_t& type_filter);
// Whether the current customer has the type (0 takes every customer).
bool passes_type_filter(std::int16_t type_filter);

// The record source of a list type: the start dialog, the next customer, the type filter.
template <class List>
class CustomerSource : public List {
 public:
  using List::List;

 protected:
  // The title of the start dialog.
  virtual std::string start_title() const = 0;
  // Called after a successful start dialog (the turnover lists reset their sum).
  virtual void started() {}

  void read_first_record() override {
    this->status = choose_start(start_title(), type_filter_);
    if (this->status == 0) started();
  }
  void read_next_record() override;
  bool record_filter() override { return passes_type_filter(type_filter_); }

 private:
  std::int16_t type_filter_ = 0;
};

class ScreenCustomerList : public CustomerSource<print::lists::BILDLISTE> {
 public:
  ScreenCustomerList();

 protected:
  std::string start_title() const override { return title; }
  void show_record() override;

 private:
  CustomerFields fields_;
};

class ScreenTurnoverList : public CustomerSource<print::lists::BILDLISTE> {
 public:
  ScreenTurnoverList();

 protected:
  std::string start_title() const override { return title; }
  void started() override { sum_ = 0; }
  void show_record() override;
  void after_list_end_rule() override;

 private:
  double sum_ = 0;
};

class PrintedCustomerList : public CustomerSource<print::lists::DRUCKLISTE> {
 public:
  PrintedCustomerList();

 protected:
  std::string start_title() const override { return name; }
  void open_output() override;
  void print_record() override;

 private:
  CustomerFields fields_;
  std::string line_;  // the line being printed, kept for its room
};

class PrintedTurnoverList : public CustomerSource<print::lists::DRUCKLISTE> {
 public:
  PrintedTurnoverList();

 protected:
  std::string start_title() const override { return name; }
  void started() override { sum_ = 0; }
  void open_output() override;
  void print_record() override;
  void after_list_end_rule() override;

 private:
  double sum_ = 0;
};

// The customer file's result after the next customer: 0, or not 0 at the end of the file.
[[nodiscard]] std::int16_t next_customer();

template <class List>
void CustomerSource<List>::read_next_record() {
  this->status = next_customer();
}

}  // namespace app::customers
