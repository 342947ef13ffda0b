// The directory of the invoice archive, on the screen and on the printer: every archived
// invoice in number order with its date and comment.
#include <string>

#include "app/invoices/archive.h"
#include "app/shell/data_files.h"
#include "app/shell/variables.h"
#include "print/lists/list_generator.h"
#include "print/print.h"
#include "recfiles/recfiles.h"
#include "runtime/screen.h"
#include "vars/var.h"
#include "vars/vars.h"

namespace app::invoices {

namespace {

constexpr int kArchiveListJob = 8;  // "RECHNUNGSABLAGE"
constexpr std::string_view kTitle = "Inhalt Rechnungsablage:";

recfiles::XSAM& archive() { return xsam_file(kInvoiceFile); }

std::int16_t first_invoice() {
  recfiles::XSAM& file = archive();
  file.FIRST(1);
  recfiles::XSAM_REPORT(file);
  return file.error_code();
}

std::int16_t next_invoice() {
  recfiles::XSAM& file = archive();
  file.PLUS();
  return file.error_code();
}

std::string invoice_entry() {
  return vars::V_GET(var::re_nr, 1) + "  " + vars::V_GET(var::re_datum, 1) + "  " + vars::V_GET(var::re_kommentar, 1);
}

class DirectoryScreenList : public print::lists::BILDLISTE {
 public:
  DirectoryScreenList() : BILDLISTE(0, 0, kTitle, "Rechnung  vom       Kommentar") {}
  void read_first_record() override { status = first_invoice(); }
  void read_next_record() override { status = next_invoice(); }
  void show_record() override {
    runtime::WRITELN(invoice_entry());
    ++line_count;
  }
};

class DirectoryPrintList : public print::lists::DRUCKLISTE {
 public:
  DirectoryPrintList()
      : DRUCKLISTE(0, 0, kTitle, "KORVALIS Inhalt Rechnungsablage per " + vars::V_GET(vars::datum, 1),
                   "Rechnung  vom       Kommentar                               ") {}
  void open_output() override { status = print::DR_JOB_OEFFNEN(kArchiveListJob); }
  void read_first_record() override { status = first_invoice(); }
  void read_next_record() override { status = next_invoice(); }
  void print_record() override {
    print_text(margin + invoice_entry());
    new_line();
    ++line_count;
  }
};

}  // namespace

void show_directory() {
  DirectoryScreenList list;
  print::lists::LISTENANZEIGE(list);
}

void print_directory() {
  DirectoryPrintList list;
  print::lists::LISTENDRUCK(list);
}

}  // namespace app::invoices
