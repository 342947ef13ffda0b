/*
 * Turns journal lines into the bytes of a posting batch. postings_of splits a line into signed
 * cent amounts per VAT rate and picks the debtor and revenue accounts; batch_file then writes the
 * header, the headings and a line per posting. Amounts are whole cents before they are summed, so
 * the comparison with the final amount is exact. Booking texts stay in CP437 until batch_file
 * writes them.
 */
#include "app/export/posting_batch.h"

#include <array>
#include <cmath>

#include "platform/cp437.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace app::exports {

namespace {

// Must match the number of headings: 20 + 16 (Beleginfo) + 11 + 40 (Zusatzinformation) + 38 = 125.
constexpr int kFieldCount = 125;

// The column headings of the booking lines in field order.
std::vector<std::string> column_headings() {
  std::vector<std::string> h = {
      "Umsatz (ohne Soll/Haben-Kz)", "Soll/Haben-Kennzeichen", "WKZ Umsatz", "Kurs",
      "Basis-Umsatz", "WKZ Basis-Umsatz", "Konto", "Gegenkonto (ohne BU-Schlüssel)",
      "BU-Schlüssel", "Belegdatum", "Belegfeld 1", "Belegfeld 2", "Skonto", "Buchungstext",
      "Postensperre", "Diverse Adressnummer", "Geschäftspartnerbank", "Sachverhalt",
      "Zinssperre", "Beleglink"};
  for (int k = 1; k <= 8; ++k) {
    h.push_back("Beleginfo - Art " + std::to_string(k));
    h.push_back("Beleginfo - Inhalt " + std::to_string(k));
  }
  for (const char* name :
       {"KOST1 - Kostenstelle", "KOST2 - Kostenstelle", "Kost-Menge",
        "EU-Land u. UStID (Bestimmung)", "EU-Steuersatz (Bestimmung)", "Abw. Versteuerungsart",
        "Sachverhalt L+L", "Funktionsergänzung L+L", "BU 49 Hauptfunktionstyp",
        "BU 49 Hauptfunktionsnummer", "BU 49 Funktionsergänzung"})
    h.push_back(name);
  for (int k = 1; k <= 20; ++k) {
    h.push_back("Zusatzinformation - Art " + std::to_string(k));
    h.push_back("Zusatzinformation- Inhalt " + std::to_string(k));
  }
  for (const char* name :
       {"Stück", "Gewicht", "Zahlweise", "Forderungsart", "Veranlagungsjahr",
        "Zugeordnete Fälligkeit", "Skontotyp", "Auftragsnummer", "Buchungstyp",
        "USt-Schlüssel (Anzahlungen)", "EU-Mitgliedstaat (Anzahlungen)",
        "Sachverhalt L+L (Anzahlungen)", "EU-Steuersatz (Anzahlungen)",
        "Erlöskonto (Anzahlungen)", "Herkunft-Kz", "Buchungs GUID", "KOST-Datum",
        "SEPA-Mandatsreferenz", "Skontosperre", "Gesellschaftername", "Beteiligtennummer",
        "Identifikationsnummer", "Zeichnernummer", "Postensperre bis",
        "Bezeichnung SoBil-Sachverhalt", "Kennzeichen SoBil-Buchung", "Festschreibung",
        "Leistungsdatum", "Datum Zuord. Steuerperiode", "Fälligkeit", "Generalumkehr",
        "Steuersatz", "Land", "Abrechnungsreferenz", "BVV-Position",
        "EU-Mitgliedstaat u. UStID (Ursprung)", "EU-Steuersatz (Ursprung)",
        "Abw. Skontokonto"})
    h.push_back(name);
  return h;
}

// Reads up to two characters at pos. Blanks count only before the first digit: " 5" gives 5, while
// "5 " and two blanks give -1.
int digits(std::string_view t, std::size_t pos) {
  int n = 0, seen = 0;
  for (std::size_t i = pos; i < pos + 2 && i < t.size(); ++i) {
    if (t[i] == ' ' && seen == 0) continue;
    if (t[i] < '0' || t[i] > '9') return -1;
    n = n * 10 + (t[i] - '0');
    ++seen;
  }
  return seen > 0 ? n : -1;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; parse_day checks that first.
int days_in(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

std::string two(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

std::string ymd(const Day& d) { return std::to_string(d.year) + two(d.month) + two(d.day); }

// A text field: in quotes, quotes doubled.
std::string quoted(std::string_view cp1252) {
  std::string out = "\"";
  for (char c : cp1252) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Drops the sign, which batch_file puts into the debit/credit field instead: -11905 becomes
// "119,05".
std::string amount_field(long cents) {
  const long a = cents < 0 ? -cents : cents;
  return std::to_string(a / 100) + "," + two(static_cast<int>(a % 100));
}

// lround rather than a cast, because a product such as 1404.01 * 100 can fall just below the whole
// number and would lose a cent.
long to_cents(double value) { return std::lround(runtime::ROUND2(value) * 100); }

// Type three wins over the rate. The third rate has no account of its own but goes by the
// category, where anything other than "K" and "AE" is booked as "G".
long revenue_account(const BatchFrame& frame, bool type_three, std::size_t rate) {
  const auto& a = frame.settings.accounts;
  if (type_three) return a[kTypeThreeAccount];
  if (rate == 0) return a[kFullRateAccount];
  if (rate == 1) return a[kReducedRateAccount];
  if (frame.category_two == "K") return a[kCategoryKAccount];
  if (frame.category_two == "AE") return a[kCategoryAEAccount];
  return a[kCategoryGAccount];
}

// Debtor accounts are one digit longer than the general accounts: customer 12 with account length
// 4 gives 10000 + 12 = 10012. A blank, zero or non-numeric customer number goes to the collective
// debtor.
long debtor_account(const BatchFrame& frame, std::string_view customer) {
  const std::string id = runtime::TRIM(customer);
  long n = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return frame.settings.accounts[kCollectiveDebtor];
    n = n * 10 + (c - '0');
  }
  if (id.empty() || n == 0) return frame.settings.accounts[kCollectiveDebtor];
  long base = 1;
  for (int i = 0; i < frame.settings.account_length; ++i) base *= 10;
  return base + n;
}

}  // namespace

bool parse_day(std::string_view text, Day& out) {
  if (text.size() < 8 || text[2] != '.' || text[5] != '.') return false;
  const int d = digits(text, 0), m = digits(text, 3), y = digits(text, 6);
  if (d < 1 || m < 1 || m > 12 || y < 0) return false;
  const int year = y >= 80 ? 1900 + y : 2000 + y;
  // Checked after the year is complete, since February depends on it: 29.02.28 is accepted,
  // 29.02.27 is not. On false, out keeps its old value.
  if (d > days_in(year, m)) return false;
  out = {year, m, d};
  return true;
}

// With a start on 1 July, 01.01.2027 lies before 01.07.2027 and so belongs to the year begun on
// 01.07.2026; the starting day itself already counts to the new year.
Day fiscal_year_start(const Settings& s, const Day& d) {
  const Day same{d.year, s.fiscal_month, s.fiscal_day};
  return d >= same ? same : Day{d.year - 1, s.fiscal_month, s.fiscal_day};
}

std::vector<Posting> postings_of(const openitems::JournalLine& line, const EntryFacts& facts,
                                 const BatchFrame& frame) {
  Day day;
  parse_day(line.date, day);
  Posting common;
  common.debtor = debtor_account(frame, facts.customer);
  common.date = two(day.day) + two(day.month);
  common.document = document_field(line.number);
  // Cut while still CP437, one byte per character, so the limit is 60 characters; the later
  // conversion keeps the length.
  common.text = runtime::TRIM(line.name).substr(0, 60);
  std::vector<Posting> out;
  long sum = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const long cents = to_cents(line.base[k] + line.vat[k]);
    if (cents == 0) continue;
    Posting p = common;
    p.cents = cents;
    p.revenue = revenue_account(frame, facts.type_three, k);
    out.push_back(p);
    sum += cents;
  }
  // Example: 1190.00 and 214.00 against a final amount of 1404.01 leave a rest of 1 cent, and the
  // last posting becomes 214.01.
  const long rest = to_cents(line.final_amount) - sum;
  if (rest == 0) return out;
  if (out.empty()) {
    // No rate holds an amount: the whole amount goes to the first rate's account.
    Posting p = common;
    p.revenue = revenue_account(frame, facts.type_three, 0);
    out.push_back(p);
  }
  out.back().cents += rest;
  // The rest can cancel the last posting: rates of 119.00 and 1.00 with a final amount of 119.00
  // leave -1.00, so the second posting drops to zero and is removed.
  if (out.back().cents == 0) out.pop_back();
  return out;
}

std::string document_field(std::string_view number) {
  std::string out;
  // Trimmed first, so that blanks at the ends do not turn into dashes; one inside does: "A 1001"
  // becomes "A-1001".
  for (char c : runtime::TRIM(number)) {
    const bool admitted = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '$' || c == '%' || c == '-' || c == '/';
    out += admitted ? c : '-';
  }
  return out.substr(0, 36);
}

std::string windows_1252(std::string_view cp437_text) {
  std::string out;
  for (char c : cp437_text) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    // Windows-1252 has the same codes as Unicode from 0xA0 to 0xFF, so 0x94 (ö) becomes 0xF6; the
    // florin sign sits outside that range and is mapped by hand.
    const char32_t u = cp437::kToUnicode[static_cast<unsigned char>(c)];
    if (u == U'\u0192')
      out += '\x83';
    else if (u < 0x7F || (u >= 0xA0 && u <= 0xFF))
      out += static_cast<char>(u);
    else
      out += '?';
  }
  return out;
}

std::string batch_file_name(const BatchFrame& frame) {
  return "EXTF_Buchungsstapel_" + ymd(frame.from) + "_" + ymd(frame.to) + ".csv";
}

std::string batch_file(const BatchFrame& frame, const std::vector<Posting>& postings) {
  const Settings& s = frame.settings;
  // Bezeichnung: at most 30 characters.
  const auto short_date = [](const Day& d) {
    return two(d.day) + "." + two(d.month) + "." + two(d.year % 100);
  };
  // 11 + 8 + 1 + 8 = 28 characters, within the limit.
  const std::string label = "Rechnungen " + short_date(frame.from) + "-" + short_date(frame.to);
  // The 31 header fields in their order; unused text fields as "", unused others empty.
  const std::vector<std::string> header = {
      quoted("EXTF"), "700", "21", quoted("Buchungsstapel"), "13", frame.created, "",
      quoted(""), quoted(""), quoted(""), std::to_string(s.consultant), std::to_string(s.client),
      ymd(fiscal_year_start(s, frame.from)), std::to_string(s.account_length), ymd(frame.from),
      ymd(frame.to), quoted(label), quoted(""), "1", "0", "0", quoted(frame.currency), "",
      quoted(""), "", "", quoted(s.chart.substr(3)), "", "", quoted(""), quoted("")};
  std::string out;
  const auto add_line = [&out](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + fields[i];
    out += "\r\n";
  };
  add_line(header);
  std::vector<std::string> headings;
  // Goes through CP437 because windows_1252 takes its input in that code page.
  for (const std::string& h : column_headings()) headings.push_back(windows_1252(cp437::from_utf8(h)));
  add_line(headings);
  for (const Posting& p : postings) {
    // Index is the field number minus one, so f[13] is field 14, Buchungstext. Fields not set here
    // stay empty but keep their semicolons.
    std::vector<std::string> f(kFieldCount);
    f[0] = amount_field(p.cents);
    f[1] = quoted(p.cents < 0 ? "H" : "S");
    f[2] = quoted(frame.currency);
    f[6] = std::to_string(p.debtor);
    f[7] = std::to_string(p.revenue);
    f[9] = p.date;
    f[10] = quoted(p.document);
    f[13] = quoted(windows_1252(p.text));
    add_line(f);
  }
  return out;
}

}  // namespace app::exports
