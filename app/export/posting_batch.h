// The DATEV posting batch ("Buchungsstapel", format category 21, header version 700, format
// version 13): a header line, the column headings, one line per booking; fields separated by
// semicolons, texts in quotes with quotes doubled, amounts with a decimal comma, lines
// ending in CR LF, Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/export/settings.h"
#include "app/openitems/openitems.h"

namespace app::exports {

struct Day {
  int year = 0, month = 0, day = 0;
  auto operator<=>(const Day&) const = default;
};

// A journal date "dd.mm.yy" (blanks for leading zeros allowed); years 80 to 99 are of the
// 1900s, the others of the 2000s. False when it is no date.
bool parse_day(std::string_view text, Day& out);
// The first day of the fiscal year that holds the day.
Day fiscal_year_start(const Settings& s, const Day& d);

// What the batch needs beyond the settings.
struct BatchFrame {
  Settings settings;
  Day from, to;              // the period
  std::string created;       // 17 digits YYYYMMDDHHMMSSFFF
  std::string currency;      // ISO code
  std::string category_two;  // e-invoice category of VAT key "2": "G", "K" or "AE"
};

// What the files say of a journal entry's invoice.
struct EntryFacts {
  std::string customer;  // customer number, blank when none is known
  bool type_three = false;
};

struct Posting {
  long cents = 0;        // positive: debit ("S") on the debtor, negative: credit ("H")
  long debtor = 0;       // Konto
  long revenue = 0;      // Gegenkonto
  std::string date;      // Belegdatum, DDMM
  std::string document;  // Belegfeld 1 (already mapped)
  std::string text;      // Buchungstext, CP437
};

// The bookings of one journal line: one per VAT rate with an amount (base plus VAT); when
// they do not add up to the final amount, the last one takes the difference.
std::vector<Posting> postings_of(const openitems::JournalLine& line, const EntryFacts& facts,
                                 const BatchFrame& frame);

// The characters DATEV admits in Belegfeld 1 (letters, digits, "$", "%", "-", "/"), every
// other character as "-", at most 36.
std::string document_field(std::string_view number);

// A CP437 text in Windows-1252; a character without a form there becomes "?".
std::string windows_1252(std::string_view cp437_text);

// The file's name and its bytes.
std::string batch_file_name(const BatchFrame& frame);
std::string batch_file(const BatchFrame& frame, const std::vector<Posting>& postings);

}  // namespace app::exports
