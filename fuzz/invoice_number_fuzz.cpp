// The invoice-number file "2_RENR.DAT", read when the invoice working set is cleared: the
// number after its first line, whatever its line ends, becomes the proposed number.
#include <string>
#include <string_view>

#include "app/invoices/invoices.h"
#include "app/invoices/working_set.h"
#include "fuzz/fuzz_support.h"
#include "vars/vars.h"

namespace {

// The invoice working set as the program's data-file module declares it.
constexpr std::string_view kDeclarations[] = {
    "r_abschlag|D4],r_madat|T3],r_zbe|N3],r_tex1|N3],r_tex2|N3]",
    "r_adr|S40[6],r_datum|T3],r_text|S64[5]",
    "r_nr|S8],r_rabatt|S4],r_kuid|N4],r_kommentar|S40]",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::write_file(std::string(app::invoices::kInvoiceNumberFile), bytes);
  fuzz::Session session;
  if (!session.start({vars::VARS_INIT})) return 0;
  fuzz::run_orderly([&] {
    for (std::string_view list : kDeclarations) vars::V_DEFLIST(list);
    app::invoices::CLEAR_INVOICE();
    const std::string number = vars::V_GET("r_nr", 1);
    fuzz::check(number.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos,
                "a line end in the invoice number");
    const std::string_view first = bytes.substr(0, bytes.find_first_of(std::string_view("\r\n\x1a", 3)));
    // A first line longer than a number is read only in part; the proposal after a number
    // of up to 8 characters is known.
    if (first.size() <= 8)
      fuzz::check(number == vars::V_PAD(app::invoices::next_invoice_number(first), 8),
                  "the number is not the one after the file's first line");
    fuzz::check(app::invoices::LAST_USED_LINE() == 0, "lines left after clearing");
  });
  return 0;
}
