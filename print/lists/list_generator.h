// LISTGEN: the page frame of every record list, on paper (DRUCKLISTE, run by LISTENDRUCK)
// or on the screen (BILDLISTE, run by LISTENANZEIGE).
//
// An application list derives from one of the two types, supplies the record source
// (read first record, read next record, optionally a filter) and the output of one record,
// and may replace any other operation; the base does paging, headings, rules, the pitch,
// ESC checking and the end of the list. The virtual operations are declared in their
// fixed slot order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace print::lists {

// The pitch of a list by the width of its column heading, and the margin it prints in
// front of every line.
struct PitchChoice {
  std::int16_t pitch;   // 1 .. 5: slots 17 .. 21 ("10 CPI" .. "19 CPI")
  std::int16_t margin;  // blanks
};
PitchChoice pitch_for_width(int width);

// Registers the module; it has no start work and appears only in the diagnostic listing.
void LISTGEN_INIT();

class DRUCKLISTE {
 public:
  // page_length 0 means 55 lines; extra_end_page 1 feeds one more page after the list.
  DRUCKLISTE(int page_length, int extra_end_page, std::string_view name, std::string_view title,
             std::string_view heading);
  virtual ~DRUCKLISTE() = default;
  DRUCKLISTE(const DRUCKLISTE&) = delete;
  DRUCKLISTE& operator=(const DRUCKLISTE&) = delete;

  // ---- virtual operations, slots 0 .. 20 ----
  // 0: opens the list's print job (DR_JOB_OEFFNEN) and sets status to its result.
  virtual void open_output() = 0;
  // 1: n = 1 .. 5 sends slot 16 + n; any other n sends nothing.
  virtual void select_pitch(int n);
  // 2: rule, title line (with the page number when page numbering is on), rule, empty
  // line, the column heading between its rules.
  virtual void page_head();
  // 3: margin + heading, NL.
  virtual void column_heading();
  // 4, 5: hooks after the page head on the first and on later pages.
  virtual void after_head_first_page() {}
  virtual void after_head_later_pages() {}
  // 6: closing rule of a page, form feed; counts the page.
  virtual void page_end();
  // 7: hook after the page-end rule.
  virtual void after_page_end_rule() {}
  // 8: closing rule of the list, form feed; counts the page.
  virtual void list_end();
  // 9: one more form feed; counts the page.
  virtual void print_extra_end_page();
  // 10: true (and ESC seen) when ESC is waiting.
  virtual bool esc_check();
  // 11: prints the current record and reads on to the next one the filter accepts.
  virtual void next_record_step();
  // 12: writes the current record's lines to DRUCKAUSGABE, each ended with slot 3, and
  // adds them to line count; or sets page break when the record does not fit.
  virtual void print_record() = 0;
  // 13, 14, 15: hooks before the list-end rule, before the page-end rule, after the
  // list-end rule.
  virtual void before_list_end_rule() {}
  virtual void before_page_end_rule() {}
  virtual void after_list_end_rule() {}
  // 16: whether the current record is listed.
  virtual bool record_filter() { return true; }
  // 17: page length - line count, at least 0.
  virtual int lines_left();
  // 18, 19: status 0 when a record was read, else not 0.
  virtual void read_next_record() = 0;
  virtual void read_first_record() = 0;
  // 20: DR_SCHLIESSEN.
  virtual void close_output();

  // ---- fields ----
  std::int16_t line_count = 0;  // lines on the current page; 0: a new page must begin
  std::int16_t more = -1;       // 1 a next record is ready, 0 the records are exhausted
  std::int16_t extra_end_page = 0;
  std::int16_t top_lines = 0;   // empty lines before the page head
  std::int16_t page_length = 55;
  bool esc_seen = false;
  bool first_line = false;      // true right after a page head
  bool page_break = false;      // asked for by print_record before the current record
  std::int16_t status = 0;      // 0 complete, 27 aborted, -1 printing failed, or the source's
  std::string margin;           // blanks in front of every line
  std::int16_t margin_width = 0;
  std::int16_t width = 0;       // length of the heading
  std::int16_t pitch = 1;
  std::string name;             // shown in the progress box
  std::string title;            // printed in the page head
  std::string heading;          // column heading
  std::int16_t page_number = 1;
  bool page_numbering = false;  // title line carries " Seite " and the page number

 protected:
  // Print text through DRUCKAUSGABE, and line and page ends through the driver.
  static void print_text(std::string_view text);
  static void new_line();
  // print_text and new_line in one run.
  static void print_line(std::string_view text);
  static void form_feed();
  // margin + width x "─", NL.
  void rule();

 private:
  friend void LISTENDRUCK(DRUCKLISTE& list);
  bool step_interrupted_ = false;  // the last step stopped skipping records on ESC
  std::string rule_;  // the last rule printed, for the next one of the same margin and width
};

// Runs a printed list; afterwards list.status is 0, 27, -1 or the record source's status.
void LISTENDRUCK(DRUCKLISTE& list);

class BILDLISTE {
 public:
  // page_length 0 means 16 lines; summary 1 shows a summary page after the list.
  BILDLISTE(int page_length, int summary, std::string_view title, std::string_view heading);
  virtual ~BILDLISTE() = default;
  BILDLISTE(const BILDLISTE&) = delete;
  BILDLISTE& operator=(const BILDLISTE&) = delete;

  // ---- virtual operations, slots 0 .. 18 ----
  // 0: the screen in role 22 with the title centred in row 0 in role 23.
  virtual void screen_title();
  // 1: line end, the column heading and a rule in role 24.
  virtual void page_head();
  // 2: heading and a line end.
  virtual void column_heading();
  // 3: closing rule and the prompt for the next page.
  virtual void page_end();
  // 4: hook after the page-end rule.
  virtual void after_page_end_rule() {}
  // 5: closing rule and the prompt at the end of the list.
  virtual void list_end();
  // 6: the prompt of the summary page (a derived list writes its summary first).
  virtual void summary_page();
  // 7: true (and ESC seen) when ESC is waiting.
  virtual bool esc_check();
  // 8: shows the current record and reads on to the next one the filter accepts.
  virtual void next_record_step();
  // 9: writes the record's lines to the screen and adds them to line count; or sets page
  // break when the record does not fit.
  virtual void show_record() = 0;
  // 10, 11, 12: hooks before the list-end rule, before the page-end rule, after the
  // list-end rule.
  virtual void before_list_end_rule() {}
  virtual void before_page_end_rule() {}
  virtual void after_list_end_rule() {}
  // 13: whether the current record is listed.
  virtual bool record_filter() { return true; }
  // 14: page length - line count, at least 0.
  virtual int lines_left();
  // 15, 16: status 0 when a record was read, else not 0.
  virtual void read_next_record() = 0;
  virtual void read_first_record() = 0;
  // 17: hook at the end of the run.
  virtual void end() {}
  // 18: LISTENANZEIGE.
  virtual void run();

  // ---- fields ----
  std::int16_t line_count = 0;
  std::int16_t more = -1;
  std::int16_t summary = 0;
  std::int16_t page_length = 16;
  bool esc_seen = false;
  bool first_line = false;
  bool page_break = false;
  std::int16_t status = 0;  // 0 complete, 27 aborted, or the record source's status
  std::string title;
  std::string heading;

 private:
  friend void LISTENANZEIGE(BILDLISTE& list);
  bool step_interrupted_ = false;
};

// Shows a list on the screen; afterwards list.status is 0, 27 or the record source's status.
void LISTENANZEIGE(BILDLISTE& list);

}  // namespace print::lists
