// Open items ("Offene Posten"), the customer statement, the invoice journal "WG_RJ.DAT" and
// dunning.
//
// The open items live in "2_MAHN.DAT" (the ma_ variables, index 1 on ma_nr, index 2 on
// ma_kuid), the dunning texts in "2_MTEX.DAT" (mt_titel, mt_text; record n = level n). Both
// files are opened by the data-file module; this module only reads and writes records.
// Other modules use the operations below and never the masks or files of this one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app::openitems {

// ---- the OP menu -----------------------------------------------------------------------

// "OP-Verwaltung": screen lists, printer lists, dunning, payment, maintenance, dunning texts.
void open_items_menu();

// ---- open items ------------------------------------------------------------------------

// The selection dialog on index 1 under the caller's title. Returns the file status: 0 when
// an item was chosen (it is then the current record and in the ma_ variables), 27 for ESC,
// else a file error that has been shown.
[[nodiscard]] std::int16_t PICK_OPEN_ITEM(std::string_view title);

// Adds the item held in the ma_ variables (ADDREC) and shows a file error. Returns the file
// status, 0 when the item was added.
std::int16_t add_open_item();

// The customer number (ma_kuid) of the open item of an invoice number; empty when there is
// no such item. The file's current record and the ma_ variables stay as they were.
std::string open_item_customer(std::string_view number);

// ---- customer statement ----------------------------------------------------------------

enum class StatementCall {
  kMenu,    // a customer without items gets the "no items" box
  kSilent,  // a customer without items shows nothing (the recipient entry of an invoice)
};

// The open items of the current customer record (ku_id) as a screen list. Returns 27 when
// the user left the list with ESC, else 0 (also when there was nothing to show).
std::int16_t CUSTOMER_STATEMENT(StatementCall call);

// ---- invoice journal -------------------------------------------------------------------

inline constexpr std::string_view kJournalFile = "WG_RJ.DAT";
inline constexpr std::size_t kJournalLineLength = 175;  // without the CR LF
inline constexpr std::string_view kInvoiceMarker = "~R";
inline constexpr std::string_view kCreditNoteMarker = "~G";

// One line of the journal. Credit notes carry negative amounts; the writer stores the
// amounts as given. Its texts are its own (JournalLine) or, read in place, parts of the
// journal's bytes (JournalLineView, valid while the reader that gave it is unchanged).
template <class Text>
struct BasicJournalLine {
  Text marker;    // positions 1-2: kInvoiceMarker or kCreditNoteMarker
  Text number;    // 3-10: document number
  Text date;      // 11-18: document date "dd.mm.yy"
  Text name;      // 19-58: the customer's accounting name or "Direktfakturierung"
  Text document;  // 59-98: "RECHNUNG " / "GUTSCHRIFT " + number
  double final_amount = 0;       // 99-109
  std::array<double, 3> base{};  // 110-142: net base per VAT rate
  std::array<double, 3> vat{};   // 143-175: VAT per rate
};
using JournalLine = BasicJournalLine<std::string>;
struct JournalLineView : BasicJournalLine<std::string_view> {
  // The fields of the final amount, the bases and the VAT (in this order) as they stand
  // where each is exactly the 11-character text with 2 decimals and "0.00" for zero that
  // the writer makes of its value, as in every line this program wrote; else empty.
  std::array<std::string_view, 7> amounts_as_written;
};

// The 175 characters of a line (without line end): texts padded or cut to their widths,
// their control characters as blanks, amounts as 11-character texts with 2 decimals, zero
// as "0.00".
std::string journal_line_text(const JournalLine& line);
// Fields by position; a short line reads its missing texts as blanks and its missing
// amounts as 0, an amount that is no number as 0.
JournalLine parse_journal_line(std::string_view text);
// The lines of a journal file's bytes: lines end at LF (a CR before it is dropped), a Ctrl-Z
// as the very last byte is the DOS end mark (anywhere else it is a character of its line),
// and a last piece without a line end, a write cut off, is not read.
std::vector<JournalLine> parse_journal(std::string_view bytes);
// The journal in the current directory; empty when the file is missing or empty.
std::vector<JournalLine> read_journal();
// The bytes of the journal in the current directory (at most as many as read_journal
// reads); empty when the file is missing.
std::string read_journal_bytes();
// The lines of a journal file's bytes as parse_journal takes them, one at a time, read in
// place: the texts of a line are valid until the next call.
class JournalReader {
 public:
  explicit JournalReader(std::string bytes);
  // Parses the next line into line; false when no line is left.
  [[nodiscard]] bool next(JournalLineView& line);
  // Goes back to the first line.
  void rewind() { at_ = 0; }

 private:
  std::string bytes_;  // without the end mark
  std::size_t at_ = 0;
  std::string padded_;  // the last line read when it was short, filled up with blanks
};
// Appends the line with CR LF to "WG_RJ.DAT" in one write, creating the file when missing;
// an end mark at the very end and a cut-off last line are removed first, never a complete
// line. 0, or the DOS error number of the failure (5 for a symbolic link in place of the
// file, which is refused and not followed); the caller says what was and was not booked.
int append_journal_line(const JournalLine& line);

// What the posting-batch export, a module above this one, adds to the printer lists: the
// menu item "<3> Export für Steuerberater", the count of journal lines never exported (the
// printed journal warns of them before it offers to delete the data), and a call after the
// journal was deleted. The main program sets it; without it the item is not offered.
struct JournalExport {
  std::function<void()> run;
  std::function<std::size_t(const std::vector<JournalLine>&)> unexported;
  std::function<void()> deleted;
};
void set_journal_export(JournalExport hooks);

// The file that "Export (CSV)" of the printer lists writes into the data directory.
inline constexpr std::string_view kOpenItemCsvFile = "OFFENE_POSTEN.CSV";

// ---- dunning ---------------------------------------------------------------------------

// The sort key of a date: "dd.mm.yy" gives "yymmdd", anything not 8 characters long six
// blanks (before every real date, so an item without a due date is always due).
std::string dunning_date_key(std::string_view date);

// Replaces the first "##RE_NR#", "#RE_DAT#" and "##BETRAG###" of a text line in place
// with the given texts (8, 8 and 11 characters); the line keeps its length.
std::string replace_placeholders(std::string line, std::string_view number,
                                 std::string_view date, std::string_view amount);

// "Mahnungen drucken": the letters of every item whose next level has fallen due.
void dunning_run();
// "Mahntexte bearbeiten": the title and 16 text lines of each level.
void dunning_texts_editor();

}  // namespace app::openitems
