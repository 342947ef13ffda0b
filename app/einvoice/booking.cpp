// The e-invoice of a booking: gathered from the working set, checked, written.
#include <array>
#include <string>

#include "app/einvoice/amounts.h"
#include "app/einvoice/buyer.h"
#include "app/einvoice/checks.h"
#include "app/einvoice/cii_writer.h"
#include "app/einvoice/einvoice.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"
#include "vars/vars.h"

namespace app::einvoice {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// A variable element, trimmed, in UTF-8.
std::string value(std::string_view name, int index = 1) {
  return cp437::to_utf8(trimmed(vars::V_GET(name, index)));
}

// A field of an invoice line by its 1-based position and width.
std::string field(const std::string& line, std::size_t position, std::size_t width) {
  if (line.size() < position - 1 + width) return {};
  return trimmed(std::string_view(line).substr(position - 1, width));
}

bool line_used(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != '\xB3') return true;
  return false;
}

void parse_date(std::string_view t3, Document& doc) {
  // "dd.mm.yy"; the two-digit year counts from 2000.
  if (t3.size() < 8 || t3[2] != '.' || t3[5] != '.') return;
  doc.day = runtime::TEXT_TO_INT(t3.substr(0, 2));
  doc.month = runtime::TEXT_TO_INT(t3.substr(3, 2));
  doc.year = 2000 + runtime::TEXT_TO_INT(t3.substr(6, 2));
}

std::array<VatCategory, 3> categories(int invoice_type) {
  std::array<VatCategory, 3> cats;
  for (int k = 0; k < 3; ++k) {
    VatCategory& c = cats[static_cast<std::size_t>(k)];
    if (invoice_type == 3) {
      c = {value("er_kat3"), 0, value("er_grund3")};
    } else {
      c.rate = runtime::TEXT_TO_REAL(vars::V_GET("st_mwst", k + 1));
      if (c.rate != 0) {
        c.code = "S";
      } else if (k == 2) {
        c = {value("er_kat2"), 0, value("er_grund2")};
      } else {
        c.code = "Z";
      }
    }
    // Zero-rated supplies carry no exemption reason.
    if (c.code == "Z" || c.code == "S") c.exemption_reason.clear();
  }
  return cats;
}

std::vector<Line> lines_of(std::span<const std::string> table) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (line_used(table[i])) last = i + 1;
  std::vector<Line> lines;
  for (std::size_t i = 0; i < last; ++i) {
    const std::string& t = table[i];
    const std::string price = field(t, 61, 9);
    const std::string text = cp437::to_utf8(field(t, 20, 35));
    if (price.empty()) {
      // A text line below a priced line describes it further.
      if (!lines.empty() && !text.empty() && field(t, 2, 6).empty())
        lines.back().description += (lines.back().description.empty() ? "" : "\n") + text;
      continue;
    }
    Line l;
    l.article = cp437::to_utf8(field(t, 2, 6));
    l.name = text;
    const double q = runtime::TEXT_TO_REAL(field(t, 9, 5));
    l.quantity = q == 0 ? 1 : q;
    l.unit_code = unit_code(field(t, 15, 4));
    const std::string key = field(t, 56, 1);
    l.vat_key = key == "1" ? 1 : key == "2" ? 2 : 0;
    l.discount_percent = runtime::TEXT_TO_REAL(field(t, 58, 2));
    l.price = runtime::TEXT_TO_REAL(price);
    lines.push_back(l);
  }
  return lines;
}

// The customer record belongs to the invoice when the invoice carries its number.
bool recipient_is_customer() {
  const std::string id = trimmed(vars::V_GET("r_kuid", 1));
  return !id.empty() && id == trimmed(vars::V_GET("ku_id", 1));
}

}  // namespace

Document document_from_booking(const Booking& booking) {
  Document doc;
  doc.kind = booking.kind;
  doc.prices = booking.invoice_type == 2   ? PriceKind::kGross
               : booking.invoice_type == 3 ? PriceKind::kGrossWithoutVat
                                           : PriceKind::kNet;
  doc.number = value("r_nr");
  parse_date(vars::V_GET("r_datum", 1), doc);
  doc.currency = value("er_waehrung");

  Seller& s = doc.seller;
  s.name = value("er_name");
  s.address = {value("er_strasse"), "", "", value("er_plz"), value("er_ort"), value("er_land")};
  s.email = value("er_email");
  s.vat_id = compact_vat_id(value("er_ustid"));
  s.tax_number = value("er_stnr");
  s.contact_name = value("er_kontakt");
  s.telephone = value("er_telefon");
  s.iban = compact_iban(value("er_iban"));
  s.bic = value("er_bic");
  s.account_holder = value("er_inhaber");

  std::array<std::string, 6> address;
  for (int k = 1; k <= 6; ++k) address[static_cast<std::size_t>(k - 1)] = value("r_adr", k);
  static_cast<Party&>(doc.buyer) = parse_address(address, s.address.country);
  if (recipient_is_customer()) {
    const std::string tel2 = value("ku_tel", 2), b1 = value("ku_bem", 1),
                      b2 = value("ku_bem", 2), b3 = value("ku_bem", 3);
    doc.buyer.email = first_email({tel2, b1, b2, b3});
    doc.buyer.reference = leitweg_id({b1, b2, b3});
    if (doc.buyer.reference.empty()) doc.buyer.reference = value("ku_id");
  } else {
    doc.buyer.reference = doc.number;
  }

  doc.lines = lines_of(booking.lines);
  doc.categories = categories(booking.invoice_type);
  doc.discount_percent = runtime::TEXT_TO_REAL(vars::V_GET("r_rabatt", 1));
  doc.part_payment = vars::V_GETREAL("r_abschlag", 1);
  doc.printed_due = doc.part_payment != 0
                        ? runtime::ROUND2(booking.final_amount - doc.part_payment)
                        : booking.final_amount;
  const int terms = vars::V_GETINT("r_zbe", 1);
  if (terms >= 1 && terms <= 10) doc.payment_terms = value("st_bed", terms);
  if (doc.payment_terms.empty()) doc.payment_terms = value("er_bed");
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
  bool export_lines = false, no_category = false, no_reason = false;
  for (std::size_t k = 0; k < used.size(); ++k) {
    if (!used[k]) continue;
    const VatCategory& c = doc.categories[k];
    export_lines = export_lines || c.code == "G";
    no_category = no_category || c.code.empty();
    // Exempt supplies name their reason; standard and zero-rated ones have none.
    no_reason = no_reason || (!c.code.empty() && c.code != "S" && c.code != "Z" &&
                              c.exemption_reason.empty());
  }
  const Seller& s = doc.seller;
  need(m.en16931, doc.number.empty(), "Rechnungsnummer");
  need(m.en16931, doc.month < 1 || doc.month > 12 || doc.day < 1 || doc.day > 31,
       "Rechnungsdatum");
  need(m.en16931, !currency_code_known(doc.currency), std::string("Währung"_cp));
  need(m.en16931, doc.lines.empty(), "Rechnungsposten");
  need(m.en16931, s.name.empty(), "Firma");
  need(m.en16931, !country_code_known(s.address.country), "Land");
  need(m.en16931, s.vat_id.empty() && s.tax_number.empty(), "USt-IdNr. oder Steuernummer");
  need(m.en16931, s.vat_id.empty() ? export_lines : !vat_id_shape_ok(s.vat_id), "USt-IdNr.");
  need(m.en16931, !iban_valid(s.iban), "IBAN");
  need(m.en16931, doc.buyer.name.empty(), std::string("Name des Empfängers"_cp));
  need(m.en16931, no_category, "Kategorie der MwSt");
  need(m.en16931, no_reason, "Befreiungsgrund");
  need(m.en16931, doc.payment_terms.empty() && doc.printed_due > 0, "Zahlungsbedingung");

  need(m.xrechnung, s.address.postcode.empty() || s.address.city.empty(), "PLZ / Ort");
  need(m.xrechnung, s.contact_name.empty(), "Kontakt");
  need(m.xrechnung, s.telephone.empty(), "Telefon");
  need(m.xrechnung, s.email.empty(), "E-Mail");
  need(m.xrechnung, doc.buyer.address.postcode.empty() || doc.buyer.address.city.empty(),
       std::string("PLZ / Ort des Empfängers"_cp));
  need(m.xrechnung, doc.buyer.email.empty(), std::string("E-Mail des Empfängers"_cp));
  return m;
}

namespace {

void show_box(const std::string& text) {
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, text + std::string("Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
}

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

}  // namespace

std::string WRITE_EINVOICE(const Booking& booking) {
  if (trimmed(vars::V_GET("er_aktiv", 1)) != "J") return {};
  const Document doc = document_from_booking(booking);
  const Missing missing = missing_data(doc);
  if (!missing.en16931.empty()) {
    show_box("E-Rechnung:\\Keine E-Rechnung geschrieben,\\es fehlt:\\" + joined(missing.en16931));
    return {};
  }
  const bool xrechnung = missing.xrechnung.empty();
  const std::string xml =
      cii_xml(doc, compute_totals(doc), xrechnung ? kXRechnungId : kEn16931Id);
  const std::string folder = trimmed(vars::V_GET("er_ordner", 1));
  const std::string path =
      (folder.empty() ? std::string() : folder + "/") + file_name_for(vars::V_GET("r_nr", 1));
  if (!folder.empty()) {
    if (const int e = platform::make_directory(folder); e != 0) {
      show_box("E-Rechnung:\\Der Ordner " + folder + "\\kann nicht angelegt werden.\\");
      return {};
    }
  }
  if (const int e = platform::write_whole_file(path, xml); e != 0) {
    show_box("E-Rechnung:\\Die Datei " + path + "\\kann nicht geschrieben werden.\\");
    return {};
  }
  if (xrechnung)
    show_box("E-Rechnung:\\Datei " + path + "\\geschrieben.\\");
  else
    show_box("E-Rechnung:\\Datei " + path + std::string("\\geschrieben (EN 16931),\\für XRechnung fehlt:\\"_cp) +
             joined(missing.xrechnung));
  return path;
}

std::string specification_id_of(std::string_view xml) {
  static constexpr std::string_view kContext = "<ram:GuidelineSpecifiedDocumentContextParameter>";
  static constexpr std::string_view kOpen = "<ram:ID>", kClose = "</ram:ID>";
  const std::size_t context = xml.find(kContext);
  if (context == std::string_view::npos) return {};
  const std::size_t open = xml.find(kOpen, context);
  const std::size_t close = open == std::string_view::npos ? open : xml.find(kClose, open);
  if (close == std::string_view::npos) return {};
  return trimmed(xml.substr(open + kOpen.size(), close - open - kOpen.size()));
}

bool is_xrechnung_id(std::string_view id) { return id == kXRechnungId; }

}  // namespace app::einvoice
