#include "app/invoices/hybrid_pdf.h"

#include "app/einvoice/checks.h"
#include "app/einvoice/einvoice.h"
#include "app/einvoice/seller_variables.h"
#include "app/shell/variables.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "print/hybrid_pdf.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "vars/vars.h"

namespace app::invoices {

print::DocumentName document_name(PrintedAs as, bool duplicate, std::string_view suffix) {
  std::string base = einvoice::file_name_for(vars::V_GET(var::r_nr, 1));
  static constexpr std::string_view kXml = ".XML";
  if (base.size() >= kXml.size() && base.compare(base.size() - kXml.size(), kXml.size(), kXml) == 0)
    base.resize(base.size() - kXml.size());
  if (base.empty()) return {};
  base += suffix;
  using Existing = print::DocumentName::Existing;
  if (as == PrintedAs::kOther) return {base, duplicate ? Existing::kNumberCopy : Existing::kReplace, false};
  return {base, duplicate ? Existing::kNumberCopy : Existing::kKeep, true};
}

void finish_hybrid(const std::optional<print::SpooledPdf>& pdf, const std::string& xml_path,
                   BookAs as) {
  if (!pdf) return;
  std::string xml;
  if (xml_path.empty() || !platform::read_file_prefix(xml_path, 64 * 1024 * 1024, xml)) {
    print::discard_spool(*pdf);
    return;
  }
  // Factur-X names the embedded file and the conformance level after the profile.
  const bool xrechnung = einvoice::is_xrechnung_id(einvoice::specification_id_of(xml));
  const std::string number = cp437::to_utf8(runtime::TRIM(vars::V_GET(var::r_nr, 1)));
  print::HybridContent content{
      xml_path, xrechnung ? "xrechnung.xml" : "factur-x.xml", xrechnung ? "XRECHNUNG" : "EN 16931",
      (as == BookAs::kInvoice ? "Rechnung " : "Gutschrift ") + number,
      cp437::to_utf8(runtime::TRIM(vars::V_GET(var::er_name, 1)))};
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "PDF mit E-Rechnung:\\Bitte warten!\\");
  const std::string failure = print::build_hybrid_pdf(*pdf, content);
  if (failure.empty()) return;
  runtime::CLEAR_SCREEN();
  runtime::MESSAGE_BOX(0, 0, "PDF mit E-Rechnung:\\" + failure +
                                 std::string("\\Das PDF bleibt ohne E-Rechnung.\\Bitte Taste drücken!\\"_cp));
  runtime::WAIT_KEY();
}

}  // namespace app::invoices
