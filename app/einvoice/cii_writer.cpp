#include "app/einvoice/cii_writer.h"

#include <cstdio>

#include "runtime/numbers.h"

namespace app::einvoice {

namespace {

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string amount(double v) { return runtime::fixed_text(runtime::ROUND2(v), 2); }

// Prices keep up to six decimals where a net price was derived from a gross one.
std::string price_text(double v) {
  const std::string p = plain_decimal(v, 6);
  const std::size_t dot = p.find('.');
  return dot == std::string::npos || p.size() - dot <= 3 ? amount(v) : p;
}

std::string date_102(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year % 10000, d.month % 100, d.day % 100);
  return buf;
}

// Writes nested elements with two blanks of indentation per level.
class XmlOut {
 public:
  void open(std::string_view tag, std::string_view attributes = {}) {
    indent();
    out_ += "<" + std::string(tag) + std::string(attributes) + ">\n";
    ++depth_;
  }
  void close(std::string_view tag) {
    --depth_;
    indent();
    out_ += "</" + std::string(tag) + ">\n";
  }
  void leaf(std::string_view tag, std::string_view text, std::string_view attributes = {}) {
    indent();
    out_ += "<" + std::string(tag) + std::string(attributes) + ">" + escaped(text) + "</" +
            std::string(tag) + ">\n";
  }
  // An element only when it has a text.
  void optional(std::string_view tag, std::string_view text, std::string_view attributes = {}) {
    if (!text.empty()) leaf(tag, text, attributes);
  }
  std::string& text() { return out_; }

 private:
  void indent() { out_.append(static_cast<std::size_t>(2 * depth_), ' '); }
  std::string out_;
  int depth_ = 0;
};

void write_date(XmlOut& x, std::string_view tag, const Date& d) {
  x.open(tag);
  x.leaf("udt:DateTimeString", date_102(d), " format=\"102\"");
  x.close(tag);
}

void write_vat_id(XmlOut& x, std::string_view vat_id) {
  if (vat_id.empty()) return;
  x.open("ram:SpecifiedTaxRegistration");
  x.leaf("ram:ID", vat_id, " schemeID=\"VA\"");
  x.close("ram:SpecifiedTaxRegistration");
}

void write_address(XmlOut& x, const Address& a) {
  x.open("ram:PostalTradeAddress");
  x.optional("ram:PostcodeCode", a.postcode);
  x.optional("ram:LineOne", a.street);
  x.optional("ram:LineTwo", a.line_two);
  x.optional("ram:LineThree", a.line_three);
  x.optional("ram:CityName", a.city);
  x.leaf("ram:CountryID", a.country);
  x.close("ram:PostalTradeAddress");
}

void write_electronic_address(XmlOut& x, std::string_view email) {
  if (email.empty()) return;
  x.open("ram:URIUniversalCommunication");
  x.leaf("ram:URIID", email, " schemeID=\"EM\"");
  x.close("ram:URIUniversalCommunication");
}

void write_tax(XmlOut& x, const VatCategory& c) {
  x.leaf("ram:TypeCode", "VAT");
  x.leaf("ram:CategoryCode", c.code);
  x.leaf("ram:RateApplicablePercent", plain_decimal(c.rate, 2));
}

void write_allowance(XmlOut& x, double percent, double basis, double actual,
                     const VatCategory* category) {
  x.open("ram:SpecifiedTradeAllowanceCharge");
  x.open("ram:ChargeIndicator");
  x.leaf("udt:Indicator", "false");
  x.close("ram:ChargeIndicator");
  x.leaf("ram:CalculationPercent", plain_decimal(percent, 2));
  x.leaf("ram:BasisAmount", amount(basis));
  x.leaf("ram:ActualAmount", amount(actual));
  x.leaf("ram:Reason", "Rabatt");
  if (category != nullptr) {
    x.open("ram:CategoryTradeTax");
    write_tax(x, *category);
    x.close("ram:CategoryTradeTax");
  }
  x.close("ram:SpecifiedTradeAllowanceCharge");
}

void write_line(XmlOut& x, int number, const Line& line, const LineAmounts& a,
                const VatCategory& category) {
  x.open("ram:IncludedSupplyChainTradeLineItem");
  x.open("ram:AssociatedDocumentLineDocument");
  x.leaf("ram:LineID", std::to_string(number));
  x.close("ram:AssociatedDocumentLineDocument");
  x.open("ram:SpecifiedTradeProduct");
  x.optional("ram:SellerAssignedID", line.article);
  x.leaf("ram:Name", line.name.empty() ? std::string("-") : line.name);
  x.optional("ram:Description", line.description);
  x.close("ram:SpecifiedTradeProduct");
  x.open("ram:SpecifiedLineTradeAgreement");
  x.open("ram:NetPriceProductTradePrice");
  x.leaf("ram:ChargeAmount", price_text(a.net_price));
  x.close("ram:NetPriceProductTradePrice");
  x.close("ram:SpecifiedLineTradeAgreement");
  x.open("ram:SpecifiedLineTradeDelivery");
  // A unit the table does not know is counted as C62, "one".
  x.leaf("ram:BilledQuantity", plain_decimal(a.quantity, 4),
         " unitCode=\"" + (line.unit_code.empty() ? std::string("C62") : line.unit_code) + "\"");
  x.close("ram:SpecifiedLineTradeDelivery");
  x.open("ram:SpecifiedLineTradeSettlement");
  x.open("ram:ApplicableTradeTax");
  write_tax(x, category);
  x.close("ram:ApplicableTradeTax");
  if (a.allowance != 0) write_allowance(x, line.discount_percent, a.base, a.allowance, nullptr);
  x.open("ram:SpecifiedTradeSettlementLineMonetarySummation");
  x.leaf("ram:LineTotalAmount", amount(a.net_amount));
  x.close("ram:SpecifiedTradeSettlementLineMonetarySummation");
  x.close("ram:SpecifiedLineTradeSettlement");
  x.close("ram:IncludedSupplyChainTradeLineItem");
}

void write_seller(XmlOut& x, const Seller& s) {
  x.open("ram:SellerTradeParty");
  // Without a VAT identifier the tax number is also the seller's identifier: the buyer needs
  // one of the two to tell who sent the invoice.
  if (s.vat_id.empty()) x.optional("ram:ID", s.tax_number);
  x.leaf("ram:Name", s.name);
  if (!s.contact_name.empty() || !s.telephone.empty() || !s.email.empty()) {
    x.open("ram:DefinedTradeContact");
    x.optional("ram:PersonName", s.contact_name);
    if (!s.telephone.empty()) {
      x.open("ram:TelephoneUniversalCommunication");
      x.leaf("ram:CompleteNumber", s.telephone);
      x.close("ram:TelephoneUniversalCommunication");
    }
    if (!s.email.empty()) {
      x.open("ram:EmailURIUniversalCommunication");
      x.leaf("ram:URIID", s.email);
      x.close("ram:EmailURIUniversalCommunication");
    }
    x.close("ram:DefinedTradeContact");
  }
  write_address(x, s.address);
  write_electronic_address(x, s.email);
  write_vat_id(x, s.vat_id);
  if (!s.tax_number.empty()) {
    x.open("ram:SpecifiedTaxRegistration");
    x.leaf("ram:ID", s.tax_number, " schemeID=\"FC\"");
    x.close("ram:SpecifiedTaxRegistration");
  }
  x.close("ram:SellerTradeParty");
}

void write_buyer(XmlOut& x, const Buyer& b) {
  x.open("ram:BuyerTradeParty");
  x.leaf("ram:Name", b.name);
  write_address(x, b.address);
  write_electronic_address(x, b.email);
  write_vat_id(x, b.vat_id);
  x.close("ram:BuyerTradeParty");
}

bool has_category(const Totals& t, std::string_view code) {
  for (const CategoryAmounts& c : t.categories)
    if (c.category.code == code) return true;
  return false;
}

// The time of supply; an intra-community supply also names where the goods went: the
// buyer's address.
void write_delivery(XmlOut& x, const Document& doc, const Totals& t) {
  x.open("ram:ApplicableHeaderTradeDelivery");
  if (has_category(t, "K")) {
    x.open("ram:ShipToTradeParty");
    x.leaf("ram:Name", doc.buyer.name);
    write_address(x, doc.buyer.address);
    x.close("ram:ShipToTradeParty");
  }
  if (doc.delivery.known()) {
    x.open("ram:ActualDeliverySupplyChainEvent");
    write_date(x, "ram:OccurrenceDateTime", doc.delivery);
    x.close("ram:ActualDeliverySupplyChainEvent");
  }
  x.close("ram:ApplicableHeaderTradeDelivery");
}

// A credit note is paid back, never asked for: no account of the seller, no terms.
void write_payment_means(XmlOut& x, const Document& doc) {
  x.open("ram:SpecifiedTradeSettlementPaymentMeans");
  if (doc.kind == DocumentKind::kCreditNote) {
    x.leaf("ram:TypeCode", "1");
    x.leaf("ram:Information", "Erstattung der Gutschrift");
    x.close("ram:SpecifiedTradeSettlementPaymentMeans");
    return;
  }
  x.leaf("ram:TypeCode", "58");
  x.open("ram:PayeePartyCreditorFinancialAccount");
  x.leaf("ram:IBANID", doc.seller.iban);
  x.optional("ram:AccountName", doc.seller.account_holder);
  x.close("ram:PayeePartyCreditorFinancialAccount");
  if (!doc.seller.bic.empty()) {
    x.open("ram:PayeeSpecifiedCreditorFinancialInstitution");
    x.leaf("ram:BICID", doc.seller.bic);
    x.close("ram:PayeeSpecifiedCreditorFinancialInstitution");
  }
  x.close("ram:SpecifiedTradeSettlementPaymentMeans");
}

void write_settlement(XmlOut& x, const Document& doc, const Totals& t) {
  x.open("ram:ApplicableHeaderTradeSettlement");
  x.leaf("ram:PaymentReference", doc.number);
  x.leaf("ram:InvoiceCurrencyCode", doc.currency);
  write_payment_means(x, doc);
  for (const CategoryAmounts& c : t.categories) {
    x.open("ram:ApplicableTradeTax");
    x.leaf("ram:CalculatedAmount", amount(c.vat));
    x.leaf("ram:TypeCode", "VAT");
    x.optional("ram:ExemptionReason", c.category.exemption_reason);
    x.leaf("ram:BasisAmount", amount(c.taxable));
    x.leaf("ram:CategoryCode", c.category.code);
    x.leaf("ram:RateApplicablePercent", plain_decimal(c.category.rate, 2));
    x.close("ram:ApplicableTradeTax");
  }
  if (doc.period_start.known()) {
    x.open("ram:BillingSpecifiedPeriod");
    write_date(x, "ram:StartDateTime", doc.period_start);
    write_date(x, "ram:EndDateTime", doc.period_end);
    x.close("ram:BillingSpecifiedPeriod");
  }
  for (const CategoryAmounts& c : t.categories)
    if (c.allowance != 0)
      write_allowance(x, doc.discount_percent, c.line_total, c.allowance, &c.category);
  if (!doc.payment_terms.empty()) {
    x.open("ram:SpecifiedTradePaymentTerms");
    x.leaf("ram:Description", doc.payment_terms);
    x.close("ram:SpecifiedTradePaymentTerms");
  }
  x.open("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
  x.leaf("ram:LineTotalAmount", amount(t.line_total));
  x.leaf("ram:ChargeTotalAmount", amount(0));
  x.leaf("ram:AllowanceTotalAmount", amount(t.allowance_total));
  x.leaf("ram:TaxBasisTotalAmount", amount(t.tax_basis));
  x.leaf("ram:TaxTotalAmount", amount(t.tax_total), " currencyID=\"" + doc.currency + "\"");
  if (t.rounding != 0) x.leaf("ram:RoundingAmount", amount(t.rounding));
  x.leaf("ram:GrandTotalAmount", amount(t.grand_total));
  x.leaf("ram:TotalPrepaidAmount", amount(t.prepaid));
  x.leaf("ram:DuePayableAmount", amount(t.due));
  x.close("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
  if (!doc.preceding_number.empty()) {
    x.open("ram:InvoiceReferencedDocument");
    x.leaf("ram:IssuerAssignedID", doc.preceding_number);
    if (doc.preceding_date.known()) {
      x.open("ram:FormattedIssueDateTime");
      x.leaf("qdt:DateTimeString", date_102(doc.preceding_date), " format=\"102\"");
      x.close("ram:FormattedIssueDateTime");
    }
    x.close("ram:InvoiceReferencedDocument");
  }
  x.close("ram:ApplicableHeaderTradeSettlement");
}

}  // namespace

std::string plain_decimal(double v, int max_decimals) {
  std::string s = runtime::fixed_text(v, max_decimals);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string cii_xml(const Document& doc, const Totals& t, std::string_view specification) {
  XmlOut x;
  x.text() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x.open("rsm:CrossIndustryInvoice",
         " xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\""
         " xmlns:ram=\"urn:un:unece:uncefact:data:standard:"
         "ReusableAggregateBusinessInformationEntity:100\""
         " xmlns:qdt=\"urn:un:unece:uncefact:data:standard:QualifiedDataType:100\""
         " xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\"");
  x.open("rsm:ExchangedDocumentContext");
  x.open("ram:GuidelineSpecifiedDocumentContextParameter");
  x.leaf("ram:ID", specification);
  x.close("ram:GuidelineSpecifiedDocumentContextParameter");
  x.close("rsm:ExchangedDocumentContext");

  x.open("rsm:ExchangedDocument");
  x.leaf("ram:ID", doc.number);
  x.leaf("ram:TypeCode", doc.kind == DocumentKind::kInvoice ? "380" : "381");
  write_date(x, "ram:IssueDateTime", Date{doc.year, doc.month, doc.day});
  for (const std::string& note : doc.notes) {
    x.open("ram:IncludedNote");
    x.leaf("ram:Content", note);
    x.close("ram:IncludedNote");
  }
  x.close("rsm:ExchangedDocument");

  x.open("rsm:SupplyChainTradeTransaction");
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const LineAmounts& a = t.lines[i];
    write_line(x, static_cast<int>(i + 1), doc.lines[i], a,
               t.categories[static_cast<std::size_t>(a.category)].category);
  }
  x.open("ram:ApplicableHeaderTradeAgreement");
  x.optional("ram:BuyerReference", doc.buyer.reference);
  write_seller(x, doc.seller);
  write_buyer(x, doc.buyer);
  if (!doc.order_reference.empty()) {
    x.open("ram:BuyerOrderReferencedDocument");
    x.leaf("ram:IssuerAssignedID", doc.order_reference);
    x.close("ram:BuyerOrderReferencedDocument");
  }
  x.close("ram:ApplicableHeaderTradeAgreement");
  write_delivery(x, doc, t);
  write_settlement(x, doc, t);
  x.close("rsm:SupplyChainTradeTransaction");
  x.close("rsm:CrossIndustryInvoice");
  return std::move(x.text());
}

}  // namespace app::einvoice
