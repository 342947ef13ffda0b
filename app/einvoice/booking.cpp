// The e-invoice of a booking: gathered from what the booking passes and the seller data,
// checked, written.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/einvoice/amounts.h"
#include "app/einvoice/buyer.h"
#include "app/einvoice/checks.h"
#include "app/einvoice/cii_writer.h"
#include "app/einvoice/einvoice.h"
#include "app/einvoice/seller_variables.h"
#include "app/einvoice/supply_time.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::einvoice {

namespace {

// A text trimmed, in UTF-8.
std::string utf8(std::string_view text) { return cp437::to_utf8(runtime::TRIM(text)); }

// A seller variable, trimmed, in UTF-8.
std::string value(vars::Var v) { return utf8(vars::V_GET(v, 1)); }

// "dd.mm.yy"; the two-digit year counts from 2000. Nothing for another text or a month or
// day out of range.
Date parse_date(std::string_view t) {
  if (t.size() != 8 || t[2] != '.' || t[5] != '.') return {};
  for (std::size_t i : {0, 1, 3, 4, 6, 7})
    if (t[i] < '0' || t[i] > '9') return {};
  const Date d{2000 + runtime::TEXT_TO_INT(t.substr(6, 2)), runtime::TEXT_TO_INT(t.substr(3, 2)),
               runtime::TEXT_TO_INT(t.substr(0, 2))};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return {};
  return d;
}

// The time of supply: a delivery date or a period; blank (or unreadable) the invoice date.
void set_time_of_supply(std::string_view text, Document& doc) {
  const std::optional<SupplyTime> t = supply_time(text);
  if (t && !t->to.empty()) {
    doc.period_start = parse_date(t->from);
    doc.period_end = parse_date(t->to);
    return;
  }
  const Date d = t ? parse_date(t->from) : Date{};
  doc.delivery = d.known() ? d : Date{doc.year, doc.month, doc.day};
}

std::array<VatCategory, 3> categories(int invoice_type, const std::array<double, 3>& rates) {
  std::array<VatCategory, 3> cats;
  for (std::size_t k = 0; k < 3; ++k) {
    VatCategory& c = cats[k];
    if (invoice_type == 3) {
      c = {value(var::er_kat3), 0, value(var::er_grund3)};
    } else {
      c.rate = rates[k];
      if (c.rate != 0) {
        c.code = "S";
      } else if (k == 2) {
        c = {value(var::er_kat2), 0, value(var::er_grund2)};
      } else {
        c.code = "Z";
      }
    }
    // Zero-rated supplies carry no exemption reason.
    if (c.code == "Z" || c.code == "S") c.exemption_reason.clear();
  }
  return cats;
}

std::vector<Line> lines_of(const std::vector<TableLine>& table) {
  std::vector<Line> lines;
  for (const TableLine& t : table) {
    const std::string price = runtime::TRIM(t.price);
    const std::string text = cp437::to_utf8(runtime::TRIM(t.text));
    const std::string quantity = runtime::TRIM(t.quantity), unit = runtime::TRIM(t.unit);
    // A line with a quantity and a unit is a line of its own even without a price (at 0);
    // a text alone below a line describes that line further.
    if (price.empty() && (quantity.empty() || unit.empty())) {
      if (!lines.empty() && !text.empty() && runtime::TRIM(t.article).empty())
        lines.back().description += (lines.back().description.empty() ? "" : "\n") + text;
      continue;
    }
    Line l;
    l.article = cp437::to_utf8(runtime::TRIM(t.article));
    l.name = text;
    const double q = runtime::TEXT_TO_REAL(quantity);
    l.quantity = q == 0 ? 1 : q;
    l.unit = cp437::to_utf8(unit);
    l.unit_code = unit_code(unit);
    const std::string key = runtime::TRIM(t.vat_key);
    l.vat_key = key == "1" ? 1 : key == "2" ? 2 : 0;
    l.discount_percent = runtime::TEXT_TO_REAL(t.discount);
    l.price = runtime::TEXT_TO_REAL(price);
    l.sum = runtime::TEXT_TO_REAL(t.sum);
    lines.push_back(l);
  }
  return lines;
}

// Every non-blank line of the texts above the lines and the closing texts.
std::vector<std::string> notes(const InvoiceData& invoice) {
  std::vector<std::string> out;
  for (const std::string& text : invoice.texts)
    if (std::string t = utf8(text); !t.empty()) out.push_back(std::move(t));
  for (const std::string& text : invoice.closing_texts)
    if (std::string t = utf8(text); !t.empty()) out.push_back(std::move(t));
  return out;
}

}  // namespace

Document document_from_booking(const Booking& booking) {
  Document doc;
  doc.kind = booking.kind;
  doc.prices = booking.invoice_type == 2   ? PriceKind::kGross
               : booking.invoice_type == 3 ? PriceKind::kGrossWithoutVat
                                           : PriceKind::kNet;
  const InvoiceData& invoice = booking.invoice;
  doc.number = utf8(invoice.number);
  const Date date = parse_date(invoice.date);
  doc.year = date.year, doc.month = date.month, doc.day = date.day;
  doc.currency = value(var::er_waehrung);
  set_time_of_supply(invoice.supply_time, doc);
  doc.order_reference = utf8(invoice.order_reference);
  doc.notes = notes(invoice);

  Seller& s = doc.seller;
  s.name = value(var::er_name);
  s.address = {value(var::er_strasse), "", "", value(var::er_plz), value(var::er_ort),
               value(var::er_land)};
  s.email = value(var::er_email);
  s.vat_id = compact_vat_id(value(var::er_ustid));
  s.tax_number = value(var::er_stnr);
  s.contact_name = value(var::er_kontakt);
  s.telephone = value(var::er_telefon);
  s.iban = compact_iban(value(var::er_iban));
  s.bic = value(var::er_bic);
  s.account_holder = value(var::er_inhaber);

  std::array<std::string, 6> address;
  for (std::size_t k = 0; k < address.size(); ++k) address[k] = utf8(invoice.address[k]);
  static_cast<Party&>(doc.buyer) = parse_address(address, s.address.country);
  if (booking.to_customer) {
    const CustomerData& customer = booking.customer;
    const std::string tel2 = utf8(customer.telephone2), b1 = utf8(customer.remarks[0]),
                      b2 = utf8(customer.remarks[1]), b3 = utf8(customer.remarks[2]);
    doc.buyer.email = first_email({tel2, b1, b2, b3});
    doc.buyer.reference = leitweg_id({b1, b2, b3});
    doc.buyer.vat_id = buyer_vat_id({b1, b2, b3});
    if (doc.buyer.reference.empty()) doc.buyer.reference = utf8(customer.number);
  } else {
    doc.buyer.reference = doc.number;
  }

  doc.lines = lines_of(booking.lines);
  doc.categories = categories(booking.invoice_type, invoice.vat_rates);
  doc.discount_percent = invoice.discount_percent;
  for (std::size_t k = 0; k < 3; ++k)
    doc.printed[k] = {runtime::ROUND2(booking.printed.bases[k]),
                      runtime::ROUND2(booking.printed.vat[k])};
  doc.part_payment = booking.printed.part_payment;
  doc.printed_due = runtime::ROUND2(booking.printed.final_amount - doc.part_payment);
  if (doc.kind == DocumentKind::kInvoice) {
    doc.payment_terms = utf8(invoice.payment_terms);
    if (doc.payment_terms.empty()) doc.payment_terms = value(var::er_bed);
  } else {
    // A credit note asks nobody to pay; it names the invoice it corrects.
    doc.preceding_number = cp437::to_utf8(corrected_invoice_number(invoice.texts));
    doc.preceding_date = parse_date(booking.corrected_invoice_date);
  }
  return doc;
}

Missing missing_data(const Document& doc) {
  Missing m;
  auto need = [](std::vector<std::string>& list, bool missing, std::string name) {
    if (missing) list.push_back(std::move(name));
  };
  // Only the categories of the lines count: an unused VAT key's setting does not matter.
  std::array<bool, 3> used{};
  for (const Line& l : doc.lines) used[static_cast<std::size_t>(l.vat_key)] = true;
  bool seller_id_needed = false, buyer_id_needed = false, delivery_needed = false;
  bool no_category = false, no_reason = false;
  for (std::size_t k = 0; k < used.size(); ++k) {
    if (!used[k]) continue;
    const VatCategory& c = doc.categories[k];
    // Exports and intra-community supplies name the seller's VAT identifier; the latter
    // and reverse charge also the buyer's, and an intra-community supply where it goes.
    seller_id_needed = seller_id_needed || c.code == "G" || c.code == "K";
    buyer_id_needed = buyer_id_needed || c.code == "K" || c.code == "AE";
    delivery_needed = delivery_needed || c.code == "K";
    no_category = no_category || c.code.empty();
    // Exempt supplies name their reason; standard and zero-rated ones have none.
    no_reason = no_reason || (!c.code.empty() && c.code != "S" && c.code != "Z" &&
                              c.exemption_reason.empty());
  }
  const Seller& s = doc.seller;
  const Address& to = doc.buyer.address;
  need(m.en16931, doc.number.empty(), "Rechnungsnummer");
  need(m.en16931, doc.month < 1 || doc.month > 12 || doc.day < 1 || doc.day > 31,
       "Rechnungsdatum");
  need(m.en16931, !currency_code_known(doc.currency), std::string("Währung"_cp));
  need(m.en16931, doc.lines.empty(), "Rechnungsposten");
  need(m.en16931, s.name.empty(), "Firma");
  need(m.en16931, !country_code_known(s.address.country), "Land");
  // The VAT identifier is named once: as itself when the lines need it or it is wrong,
  // else as one of the two identifiers.
  const bool vat_id_wrong = s.vat_id.empty() ? seller_id_needed : !vat_id_shape_ok(s.vat_id);
  need(m.en16931, vat_id_wrong, "USt-IdNr.");
  need(m.en16931, !vat_id_wrong && s.vat_id.empty() && s.tax_number.empty(),
       "USt-IdNr. oder Steuernummer");
  need(m.en16931, doc.kind == DocumentKind::kInvoice && !iban_valid(s.iban), "IBAN");
  need(m.en16931, doc.buyer.name.empty(), std::string("Name des Empfängers"_cp));
  need(m.en16931,
       buyer_id_needed && (doc.buyer.vat_id.empty() || !vat_id_shape_ok(doc.buyer.vat_id)),
       std::string("USt-IdNr. des Empfängers"_cp));
  need(m.en16931, delivery_needed && (to.postcode.empty() || to.city.empty()),
       std::string("PLZ / Ort des Empfängers"_cp));
  need(m.en16931, no_category, "Kategorie der MwSt");
  need(m.en16931, no_reason, "Befreiungsgrund");
  need(m.en16931,
       doc.kind == DocumentKind::kInvoice && doc.payment_terms.empty() && doc.printed_due > 0,
       "Zahlungsbedingung");

  need(m.xrechnung, s.address.postcode.empty() || s.address.city.empty(), "PLZ / Ort");
  need(m.xrechnung, s.contact_name.empty(), "Kontakt");
  need(m.xrechnung, s.telephone.empty(), "Telefon");
  need(m.xrechnung, s.email.empty(), "E-Mail");
  need(m.xrechnung, !delivery_needed && (to.postcode.empty() || to.city.empty()),
       std::string("PLZ / Ort des Empfängers"_cp));
  need(m.xrechnung, doc.buyer.email.empty(), std::string("E-Mail des Empfängers"_cp));
  return m;
}

std::string corrected_invoice_number(std::span<const std::string> texts) {
  static constexpr std::string_view kLabels[] = {"zu Rechnung ", "Rechnung Nr. ", "Rechnung Nr "};
  for (const std::string& text : texts)
    for (std::string_view label : kLabels)
      if (const std::size_t at = text.find(label); at != std::string::npos) {
        std::string_view rest = text;
        rest.remove_prefix(at + label.size());
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        std::string_view number = rest.substr(0, rest.find(' '));
        // A sentence may go on after the number: "zu Rechnung R100, vom ...".
        while (!number.empty() && std::string_view(".,;:)").find(number.back()) != std::string_view::npos)
          number.remove_suffix(1);
        if (!number.empty()) return std::string(number);
      }
  return {};
}

namespace {

// The names in lines of at most 40 characters, so that the box stays on the screen.
std::string joined(const std::vector<std::string>& names) {
  std::string out, line;
  for (const std::string& n : names) {
    if (!line.empty() && line.size() + n.size() + 2 > 40) {
      out += " " + line + ",\\";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + n;
  }
  return line.empty() ? out : out + " " + line + "\\";
}

std::string folder() { return runtime::TRIM(vars::V_GET(var::er_ordner, 1)); }

std::string path_for(std::string_view number) {
  const std::string f = folder();
  return (f.empty() ? std::string() : f + "/") + file_name_for(number);
}

const std::string kTitle = "E-Rechnung:\\";
const std::string kNotWritten = kTitle + "Keine E-Rechnung geschrieben,\\";

// Why the figures give no file: a line sum that printed as 0.00, or totals that do not
// belong together.
std::string figures_problem(const Booking& booking, const Document& doc) {
  std::vector<std::string> unfit;
  for (const TableLine& l : booking.lines)
    if (!l.sum_fits) unfit.push_back(std::to_string(l.number));
  if (!unfit.empty())
    return kNotWritten + std::string("die Summe paßt nicht in die Spalte\\(gedruckt 0.00), Posten:\\"_cp) +
           joined(unfit);
  if (!compute_totals(doc).figures_agree())
    return kNotWritten + "die Summen der Rechnung\\stimmen nicht zusammen.\\";
  return {};
}

// Units the table does not know, written as C62 (one).
std::string unknown_units(const Document& doc) {
  std::vector<std::string> names;
  for (const Line& l : doc.lines)
    if (l.unit_code.empty() &&
        std::find(names.begin(), names.end(), cp437::from_utf8(l.unit)) == names.end())
      names.push_back(cp437::from_utf8(l.unit));
  return names.empty() ? std::string()
                       : std::string("Einheit unbekannt, als C62 (Eins):\\"_cp) + joined(names);
}

}  // namespace

bool EINVOICE_ISSUED(std::string_view invoice_number) {
  return !runtime::TRIM(invoice_number).empty() && runtime::FILE_EXISTS(path_for(invoice_number));
}

namespace {

// The file of the booking, or the text of the box that says why there is none.
struct Prepared {
  std::string xml, problem;
  Document doc;
  Missing missing;
};

Prepared prepare(const Booking& booking) {
  Prepared p;
  p.doc = document_from_booking(booking);
  // DM amounts have no place in the code list of the rules.
  if (p.doc.currency == "DEM") {
    p.problem = kNotWritten + std::string("die Währung DEM ist für\\E-Rechnungen nicht zulässig.\\"_cp);
    return p;
  }
  p.missing = missing_data(p.doc);
  if (!p.missing.en16931.empty()) {
    p.problem = kNotWritten + "es fehlt:\\" + joined(p.missing.en16931);
    return p;
  }
  p.problem = figures_problem(booking, p.doc);
  if (p.problem.empty())
    p.xml = cii_xml(p.doc, compute_totals(p.doc),
                    p.missing.xrechnung.empty() ? kXRechnungId : kEn16931Id);
  return p;
}

}  // namespace

std::optional<std::size_t> EINVOICE_SIZE(const Booking& booking) {
  if (runtime::TRIM(vars::V_GET(var::er_aktiv, 1)) != "J") return std::nullopt;
  const Prepared p = prepare(booking);
  if (!p.problem.empty()) return std::nullopt;
  return p.xml.size();
}

std::string WRITE_EINVOICE(const Booking& booking, Issue issue, std::string* issued_path) {
  if (runtime::TRIM(vars::V_GET(var::er_aktiv, 1)) != "J") return {};
  const Prepared p = prepare(booking);
  if (!p.problem.empty()) return p.problem;
  const Document& doc = p.doc;
  const Missing& missing = p.missing;
  const bool xrechnung = missing.xrechnung.empty();
  const std::string& xml = p.xml;
  const std::string path = path_for(booking.invoice.number);
  // An issued e-invoice never changes: the same bytes are left as they are, other ones
  // are not written over.
  if (runtime::FILE_EXISTS(path)) {
    std::string issued;
    if (!platform::read_file_prefix(path, xml.size() + 1, issued))
      return kTitle + "Die Datei " + path + "\\kann nicht gelesen werden.\\";
    if (issued == xml) {
      if (issued_path != nullptr) *issued_path = path;
      return kTitle + "Datei " + path + std::string("\\unverändert.\\"_cp);
    }
    if (issue == Issue::kDuplicate)
      return kTitle + std::string("Das Duplikat weicht von der\\ausgestellten E-Rechnung ab,\\"_cp) +
             "die Datei " + path + std::string("\\bleibt unverändert.\\"_cp);
    return kTitle + "Die Rechnung Nr " + runtime::TRIM(booking.invoice.number) +
           std::string(" wurde\\schon ausgestellt, die Datei\\"_cp) + path +
           std::string("\\bleibt unverändert.\\"_cp);
  }
  if (!folder().empty()) {
    if (const int e = platform::make_directory(folder()); e != 0)
      return kTitle + "Der Ordner " + folder() + "\\kann nicht angelegt werden.\\";
  }
  if (const int e = platform::write_whole_file(path, xml); e != 0)
    return kTitle + "Die Datei " + path + "\\kann nicht geschrieben werden.\\";
  if (issued_path != nullptr) *issued_path = path;
  std::string text = kTitle + "Datei " + path + "\\geschrieben";
  text += xrechnung ? std::string(".\\")
                    : std::string(" (EN 16931),\\für XRechnung fehlt:\\"_cp) + joined(missing.xrechnung);
  if (doc.kind == DocumentKind::kCreditNote && doc.preceding_number.empty())
    text += std::string("Der Bezug fehlt: \"zu Rechnung ...\"\\im Text oben nennt die Rechnung.\\"_cp);
  return text + unknown_units(doc);
}

std::string specification_id_of(std::string_view xml) {
  static constexpr std::string_view kContext = "<ram:GuidelineSpecifiedDocumentContextParameter>";
  static constexpr std::string_view kOpen = "<ram:ID>", kClose = "</ram:ID>";
  const std::size_t context = xml.find(kContext);
  if (context == std::string_view::npos) return {};
  const std::size_t open = xml.find(kOpen, context);
  const std::size_t close = open == std::string_view::npos ? open : xml.find(kClose, open);
  if (close == std::string_view::npos) return {};
  return runtime::TRIM(xml.substr(open + kOpen.size(), close - open - kOpen.size()));
}

bool is_xrechnung_id(std::string_view id) { return id == kXRechnungId; }

std::string EINVOICE_NOT_BOOKED() {
  if (runtime::TRIM(vars::V_GET(var::er_aktiv, 1)) != "J") return {};
  return kTitle + std::string("Keine Datei geschrieben, der Vorgang\\ist nicht gebucht. Ein Duplikat\\schreibt sie später.\\"_cp);
}

void SHOW_EINVOICE_BOX(const std::string& text) {
  if (text.empty()) return;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text + std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
}

}  // namespace app::einvoice
