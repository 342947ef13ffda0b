// The PDF of an invoice or credit note with its e-invoice inside (ZUGFeRD / Factur-X): the
// document's name for a "#" in a PDF channel's device, and the hybrid file made once the
// e-invoice is written.
#pragma once

#include <optional>
#include <string>

#include "app/invoices/printing.h"
#include "print/ports.h"
#include "print/print.h"

namespace app::invoices {

enum class PrintedAs { kInvoice, kCreditNote, kOther };

// The name the next print run of the working set gets: the e-invoice file name of its
// number without ".XML"; offers and delivery notes after it "-A" and "-L". An original
// invoice or credit note never replaces its PDF and keeps its run for the hybrid file; a
// duplicate takes "-D1", "-D2" ...
print::DocumentName document_name(PrintedAs as, bool duplicate, std::string_view suffix = {});

// With the PDF of the run and the e-invoice written for it, makes the PDF the PDF/A-3 file
// that carries the e-invoice (a box says why when that fails: the plain PDF then stays);
// without an e-invoice the PDF stays plain.
void finish_hybrid(const std::optional<print::SpooledPdf>& pdf, const std::string& xml_path,
                   BookAs as);

}  // namespace app::invoices
