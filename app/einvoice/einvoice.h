// E-invoices: every booked invoice and credit note also as a UN/CEFACT CII file that meets
// EN 16931 and, when the data allow, the German XRechnung rules. The module keeps the
// seller's data ("2_EREC.DAT", its mask in the master-data menu) and writes the file at
// booking from the invoice working set, the customer record and the printed amounts.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/einvoice/document.h"
#include "app/einvoice/seller_data.h"

namespace app::einvoice {

// One line of the line table as its fields stand (CP437), read by the module that owns the
// line layout.
struct TableLine {
  int number = 0;  // 1..100
  std::string article, quantity, unit, text, vat_key, discount, price, sum;
  bool sum_fits = true;  // false when the line's own sum is too wide for its column
};

// The totals block as printed: per VAT key the base without VAT and the VAT (cents), the
// invoice discount, the final amount ("Endbetrag") and the part payment.
struct PrintedTotals {
  std::array<double, 3> bases{}, vat{};
  double final_amount = 0, part_payment = 0;
};

// The invoice's own data as the working set and the master data hold them (CP437, with
// their blanks): number, date ("dd.mm.yy"), time of supply, order reference, the
// recipient's address lines, the texts above the lines, the two standard texts chosen to
// close the invoice and the standard payment terms chosen (each empty for a choice outside
// 1..10), the invoice discount in percent and the VAT rates of the three keys.
struct InvoiceData {
  std::string number, date, supply_time, order_reference;
  std::array<std::string, 6> address;
  std::array<std::string, 5> texts;
  std::array<std::string, 2> closing_texts;
  double discount_percent = 0;
  std::string payment_terms;
  std::array<double, 3> vat_rates{};
};

// The record of the customer the invoice goes to (CP437, with their blanks): number, the
// second telephone line and the three remark lines.
struct CustomerData {
  std::string number, telephone2;
  std::array<std::string, 3> remarks;
};

// What the booking passes on: the document kind, the invoice type (1 net, 2 gross, 3 gross
// without VAT), the invoice's data, lines 1 to the last used one, the printed totals,
// whether the recipient is the loaded customer (else "Direktfakturierung") with that
// customer's data, and for a credit note the date of the corrected invoice from the
// journal ("dd.mm.yy", empty when it has none).
struct Booking {
  DocumentKind kind = DocumentKind::kInvoice;
  int invoice_type = 1;
  InvoiceData invoice;
  std::vector<TableLine> lines;
  PrintedTotals printed;
  bool to_customer = false;
  CustomerData customer;  // when to_customer
  std::string corrected_invoice_date;
};

// The e-invoice of the booking from the data it passes, the master data and the seller
// data; texts converted to UTF-8.
Document document_from_booking(const Booking& booking);

// What a document lacks: for any e-invoice (EN 16931), and what only XRechnung adds.
struct Missing {
  std::vector<std::string> en16931;    // names of the missing values (CP437)
  std::vector<std::string> xrechnung;
};
Missing missing_data(const Document& doc);

// The number of the invoice a credit note corrects, from a text line "... Rechnung Nr
// <number>" or "... zu Rechnung <number>" (CP437 texts); empty when none names one.
std::string corrected_invoice_number(std::span<const std::string> texts);

// Whether the e-invoice folder holds a file for the invoice number.
bool EINVOICE_ISSUED(std::string_view invoice_number);

// At booking (or for its duplicate), when the seller data say "J": writes "<name>.XML"
// into the folder of the seller data (created when missing). An issued file never changes:
// a file of that name with other content stays, and the text says so. Returns the text of
// the box that names the file, or what is missing; empty when e-invoices are off. When the
// folder then holds exactly this document's e-invoice (written now, or issued before with
// the same bytes), *issued is set to the file's path.
enum class Issue { kBooking, kDuplicate };
std::string WRITE_EINVOICE(const Booking& booking, Issue issue, std::string* issued = nullptr);

// The specification identifier (BT-24) an e-invoice file names, empty when it names none.
std::string specification_id_of(std::string_view xml);
// True when that identifier is the XRechnung one.
bool is_xrechnung_id(std::string_view id);

// The bytes of the file WRITE_EINVOICE would write for the booking; nothing when it would
// write none (switched off, values missing, figures that do not fit).
std::optional<std::size_t> EINVOICE_SIZE(const Booking& booking);

// The box text when the journal step was declined: no file, a duplicate writes it later;
// empty when e-invoices are off.
std::string EINVOICE_NOT_BOOKED();

// Shows an e-invoice box text and waits for a key; nothing for an empty text.
void SHOW_EINVOICE_BOX(const std::string& text);

// The master-data menu's "<8> E-Rechnung": the seller data in a mask, saved when it is left.
void seller_data_menu();

// The reason why a typed value of a seller field is wrong, or empty when it is right (an
// empty value is never wrong here; missing values are named at booking).
std::string seller_value_problem(std::string_view field, std::string_view value);

}  // namespace app::einvoice
