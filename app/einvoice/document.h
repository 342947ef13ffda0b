// An invoice as an e-invoice sees it: parties, lines and the amounts of the printed totals,
// all texts already in UTF-8. Built from the invoice working set at booking; tests build it
// directly.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace app::einvoice {

enum class DocumentKind { kInvoice, kCreditNote };  // type codes 380 and 381

// How the printed prices are meant: net plus VAT, gross including VAT, gross without VAT.
enum class PriceKind { kNet = 1, kGross = 2, kGrossWithoutVat = 3 };

struct Date {
  int year = 0, month = 0, day = 0;
  bool known() const { return year != 0; }
};

struct Address {
  std::string street, line_two, line_three, postcode, city, country;
};

struct Party {
  std::string name;
  Address address;
  std::string email;  // also the electronic address
};

struct Seller : Party {
  std::string vat_id, tax_number;
  std::string contact_name, telephone;
  std::string iban, bic, account_holder;
};

struct Buyer : Party {
  std::string reference;  // the buyer reference: a Leitweg-ID or the customer number
  std::string vat_id;     // from a customer remark "USt-IdNr.: ..."
};

struct Line {
  std::string article;      // the seller's item identifier, may be empty
  std::string name;         // the line text
  std::string description;  // the article's further text lines
  std::string unit;         // the unit as typed
  std::string unit_code;    // UN/ECE Rec. 20; empty for a unit not known
  double quantity = 1;
  double price = 0;            // as printed: net for net invoices, else gross
  double discount_percent = 0; // the line discount
  int vat_key = 0;             // 0 (blank), 1 or 2
  double sum = 0;              // the line sum as printed (gross on gross invoices)
};

// The totals block as printed, per VAT key: the base without VAT and the VAT, to the cent.
struct PrintedRate {
  double base = 0, vat = 0;
};

// The VAT treatment of the lines of one VAT key.
struct VatCategory {
  std::string code;  // "S", "Z", "E", "G" ...
  double rate = 0;   // percent
  std::string exemption_reason;
};

struct Document {
  DocumentKind kind = DocumentKind::kInvoice;
  PriceKind prices = PriceKind::kNet;
  std::string number;
  int year = 0, month = 0, day = 0;
  std::string currency = "EUR";
  Seller seller;
  Buyer buyer;
  std::vector<Line> lines;
  std::array<VatCategory, 3> categories;  // by VAT key
  double discount_percent = 0;            // the invoice discount
  std::array<PrintedRate, 3> printed{};   // by VAT key
  double part_payment = 0;
  double printed_due = 0;                 // "Endbetrag" or "Zu Zahlen" as printed
  std::string payment_terms;
  std::vector<std::string> notes;         // header texts and closing texts, one note each
  std::string order_reference;            // the buyer's order number
  // The time of supply: a delivery date, or a period from start to end; all 0 for none.
  Date delivery, period_start, period_end;
  // The invoice a credit note corrects, and its date when the journal holds it.
  std::string preceding_number;
  Date preceding_date;
};

}  // namespace app::einvoice
