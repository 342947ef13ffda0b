// E-invoices: every booked invoice and credit note also as a UN/CEFACT CII file that meets
// EN 16931 and, when the data allow, the German XRechnung rules. The module keeps the
// seller's data ("2_EREC.DAT", its mask in the master-data menu) and writes the file at
// booking from the invoice working set, the customer record and the printed amounts.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/einvoice/document.h"
#include "app/einvoice/seller_data.h"

namespace app::einvoice {

// What the booking passes on: the document kind, the invoice type (1 net, 2 gross, 3 gross
// without VAT), the line table (the 80-character lines 1 to 100) and the printed final amount
// ("Endbetrag", before the part payment).
struct Booking {
  DocumentKind kind = DocumentKind::kInvoice;
  int invoice_type = 1;
  std::span<const std::string> lines;
  double final_amount = 0;
};

// The e-invoice of the booking from the working set (r_ variables), the customer record
// (ku_ variables, used when r_kuid is the loaded customer), the master data and the seller
// data; texts converted to UTF-8.
Document document_from_booking(const Booking& booking);

// What a document lacks: for any e-invoice (EN 16931), and what only XRechnung adds.
struct Missing {
  std::vector<std::string> en16931;    // names of the missing values (CP437)
  std::vector<std::string> xrechnung;
};
Missing missing_data(const Document& doc);

// At booking, when the seller data say "J": writes "<number>.XML" into the folder of the
// seller data (created when missing), replacing a file of that name, and names the file,
// or what is missing, in a box. The path of the file written, empty when none was.
std::string WRITE_EINVOICE(const Booking& booking);

// The specification identifier (BT-24) an e-invoice file names, empty when it names none.
std::string specification_id_of(std::string_view xml);
// True when that identifier is the XRechnung one.
bool is_xrechnung_id(std::string_view id);

// The master-data menu's "<8> E-Rechnung": the seller data in a mask, saved when it is left.
void seller_data_menu();

// The reason why a typed value of a seller field is wrong, or empty when it is right (an
// empty value is never wrong here; missing values are named at booking).
std::string seller_value_problem(std::string_view field, std::string_view value);

}  // namespace app::einvoice
