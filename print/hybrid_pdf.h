// A PDF/A-3b document that carries an e-invoice (ZUGFeRD / Factur-X): made by Ghostscript
// from the kept PostScript of the print run, with the XML embedded as an associated file
// and the Factur-X metadata in its XMP.
#pragma once

#include <chrono>
#include <string>

#include "print/ports.h"

namespace print {

struct HybridContent {
  std::string xml_path;       // the e-invoice file to embed, as the program names it
  std::string embedded_name;  // its name in the PDF: "factur-x.xml" or "xrechnung.xml"
  std::string conformance;    // fx:ConformanceLevel: "EN 16931" or "XRECHNUNG"
  std::string title;          // UTF-8
  std::string author;         // UTF-8
};

// Makes the PDF/A-3b document from pdf.spool under a hidden temporary name and renames it
// over pdf.document, so that the plain PDF stays until the new one is whole. The spool is
// removed either way. Empty on success, else why it failed (CP437); the plain PDF then
// stays as it is.
std::string build_hybrid_pdf(const SpooledPdf& pdf, const HybridContent& content,
                             std::chrono::milliseconds limit = kPdfTimeLimit);

// Drops the kept PostScript of a document that stays plain.
void discard_spool(const SpooledPdf& pdf);

// Ghostscript's own sRGB profile, for the output intent; empty when none is found.
std::string srgb_profile_path();

}  // namespace print
