/*
 * Makes an e-invoice PDF out of kept PostScript and an XML file. build_hybrid_pdf looks for the
 * colour profile and the XML first, then writes a PostScript prologue to a temporary file, has
 * Ghostscript read it ahead of the spool, and renames the result over the document. The helpers
 * before it assemble that prologue as text, each escaping for the syntax its value lands in. A
 * failure comes back as a message, and a cleanup list local to the call removes the temporary
 * files on each return.
 */
#include "print/hybrid_pdf.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "platform/temp_files.h"
#include "print/ghostscript.h"

namespace print {

namespace {

// A PostScript string: "(", the bytes with "\", "(" and ")" escaped, ")".
std::string ps_string(std::string_view s) {
  // Without the backslashes a lone ")" in a path or name would end the string early and the rest
  // would be read as PostScript. For example, a(b becomes (a\(b). Other bytes pass unchanged.
  std::string out = "(";
  for (char c : s) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += c;
  }
  return out + ")";
}

// A value of the document information as Ghostscript's PDF/A output keeps it: pdfwrite
// drops the whole document information (title and author) when a value holds a byte
// outside printable ASCII or a parenthesis, so umlauts are written out ("ü" as "ue") and
// parentheses become brackets.
std::string docinfo_text(std::string_view utf8) {
  // Each key is a two-byte UTF-8 sequence, so it is compared as a substring and not as a char.
  // "Müller (Bau)" comes out as "(Mueller [Bau])".
  static constexpr std::string_view kSpelled[][2] = {
      {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}};
  std::string out;
  // The header has no increment because the step varies: the key's length after a match, otherwise
  // one byte.
  for (std::size_t i = 0; i < utf8.size();) {
    bool spelled = false;
    for (const auto& sp : kSpelled)
      if (utf8.substr(i, sp[0].size()) == sp[0]) {
        out += sp[1];
        i += sp[0].size();
        spelled = true;
        break;
      }
    // The break above leaves just the inner loop, so the flag is what keeps a replaced letter from
    // being handled again as single bytes.
    if (spelled) continue;
    const char c = utf8[i++];
    // A character outside the table gives one "?": for "é" (C3 A9) the lead byte C3 writes it and
    // the continuation byte A9 is dropped. Control characters also become "?".
    if (c == '(') out += '[';
    else if (c == ')') out += ']';
    else if (c == '\\') out += '/';
    else if (c >= ' ' && c <= '~') out += c;
    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += '?';  // one per character
  }
  // ps_string is not needed here, as no parenthesis or backslash can be left in the text.
  return "(" + out + ")";
}

// Escapes for element content; quotes stay as they are, so the result does not belong in an
// attribute value. Working one character at a time keeps the "&" of an inserted entity from being
// escaped again.
std::string xml_text(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The Factur-X properties and the PDF/A extension schema that declares them: a PDF/A
// reader accepts no property of a schema it is not told about.
std::string factur_x_xmp(const HybridContent& c) {
  // Used both for xmlns:fx and for the schema's namespaceURI; the two must agree, or the
  // declaration would describe other properties than those written.
  static constexpr std::string_view kNamespace =
      "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
  std::string x = "<rdf:Description rdf:about=\"\" xmlns:fx=\"" + std::string(kNamespace) + "\">";
  x += "<fx:DocumentType>INVOICE</fx:DocumentType>";
  x += "<fx:DocumentFileName>" + xml_text(c.embedded_name) + "</fx:DocumentFileName>";
  x += "<fx:Version>1.0</fx:Version>";
  x += "<fx:ConformanceLevel>" + xml_text(c.conformance) + "</fx:ConformanceLevel>";
  x += "</rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" "
       "xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
       "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
       "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">"
       "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
       "<pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>"
       "<pdfaSchema:namespaceURI>" + std::string(kNamespace) + "</pdfaSchema:namespaceURI>"
       "<pdfaSchema:prefix>fx</pdfaSchema:prefix><pdfaSchema:property><rdf:Seq>";
  // These names must match the fx: elements written above; a property added in one place needs its
  // entry in the other.
  static constexpr std::string_view kProperties[][2] = {
      {"DocumentFileName", "The name of the embedded XML document"},
      {"DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE"},
      {"Version", "The version of the standard applying to the embedded XML document"},
      {"ConformanceLevel", "The conformance level of the embedded XML document"}};
  for (const auto& p : kProperties)
    x += "<rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>" + std::string(p[0]) +
         "</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType>"
         "<pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>" +
         std::string(p[1]) + "</pdfaProperty:description></rdf:li>";
  x += "</rdf:Seq></pdfaSchema:property></rdf:li></rdf:Bag></pdfaExtension:schemas>"
       "</rdf:Description>";
  return x;
}

// "D:YYYYMMDDHHmmSSZ" of the file's last change, in UTC.
std::string pdf_date_of(const std::string& path) {
  // The present time stands in when no entry bears the file's name.
  std::time_t t = std::time(nullptr);
  for (const platform::DirEntry& e : platform::find_entries(path))
    if (e.name == platform::base_name_of(path)) t = e.modified;
  std::tm utc{};
  gmtime_r(&t, &utc);
  // A four-digit year gives 17 characters and the terminating zero, so 24 bytes are enough.
  char out[24];
  std::strftime(out, sizeof out, "D:%Y%m%d%H%M%SZ", &utc);
  return out;
}

// The prologue Ghostscript reads before the run: document information, the sRGB output
// intent, the embedded e-invoice with its file specification listed in the catalog's /AF
// and /Names /EmbeddedFiles, and the Factur-X metadata added to pdfwrite's own XMP.
std::string prologue(const HybridContent& c, const std::string& icc, const std::string& xml,
                     long long xml_size) {
  std::string p = "%!PS\n";
  p += "[ /Title " + docinfo_text(c.title) + " /Author " + docinfo_text(c.author) +
       " /Subject " + docinfo_text("E-Rechnung " + c.conformance) + " /DOCINFO pdfmark\n";
  p += "[/_objdef {icc_srgb} /type /stream /OBJ pdfmark\n";
  p += "[{icc_srgb} << /N 3 >> /PUT pdfmark\n";
  // Ghostscript opens the profile itself while it runs, and the XML likewise further down. In safe
  // mode that works because build_hybrid_pdf permits reading exactly these two paths.
  p += "[{icc_srgb} " + ps_string(icc) + " (r) file /PUT pdfmark\n";
  p += "[/_objdef {output_intent} /type /dict /OBJ pdfmark\n";
  p += "[{output_intent} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_srgb} "
       "/OutputConditionIdentifier (sRGB) /Info (sRGB IEC61966-2.1) >> /PUT pdfmark\n";
  p += "[{Catalog} << /OutputIntents [ {output_intent} ] >> /PUT pdfmark\n";
  const std::string date = pdf_date_of(xml);
  p += "[/_objdef {einvoice} /type /stream /OBJ pdfmark\n";
  p += "[{einvoice} << /Type /EmbeddedFile /Subtype (text/xml) cvn /Params << /ModDate " +
       ps_string(date) + " /Size " + std::to_string(xml_size) + " >> >> /PUT pdfmark\n";
  p += "[{einvoice} " + ps_string(xml) + " (r) file /PUT pdfmark\n";
  p += "[{einvoice} /CLOSE pdfmark\n";
  // One escaped string serves /F, /UF and /EMBED, so the names in the PDF cannot differ.
  const std::string name = ps_string(c.embedded_name);
  p += "[/_objdef {einvoice_spec} /type /dict /OBJ pdfmark\n";
  p += "[{einvoice_spec} << /Type /Filespec /F " + name + " /UF " + name +
       " /Desc (E-Rechnung) /AFRelationship /Alternative /EF << /F {einvoice} /UF {einvoice} >> "
       ">> /PUT pdfmark\n";
  p += "[/_objdef {associated} /type /array /OBJ pdfmark\n";
  p += "[{associated} {einvoice_spec} /APPEND pdfmark\n";
  p += "[{Catalog} << /AF {associated} >> /PUT pdfmark\n";
  p += "[/Name " + name + " /FS {einvoice_spec} /EMBED pdfmark\n";
  // Escaped twice, in this order: xml_text for the values inside the XMP, then ps_string for the
  // whole packet as a PostScript string.
  p += "[/XML " + ps_string(factur_x_xmp(c)) + " /Ext_Metadata pdfmark\n";
  return p;
}

}  // namespace

std::string srgb_profile_path() {
  // The first place with a non-empty file wins.
  static constexpr const char* kPlaces[] = {"/usr/share/color/icc/ghostscript/srgb.icc",
                                            "/usr/share/ghostscript/iccprofiles/srgb.icc",
                                            "/usr/local/share/ghostscript/iccprofiles/srgb.icc"};
  for (const char* p : kPlaces)
    if (platform::plain_file_size(p) > 0) return p;
  return {};
}

// For a spool that does not go to build_hybrid_pdf, which removes it itself.
void discard_spool(const SpooledPdf& pdf) { platform::remove_temp(pdf.spool); }

std::string build_hybrid_pdf(const SpooledPdf& pdf, const HybridContent& content,
                             std::chrono::milliseconds limit) {
  // The destructor runs on each return below. The list starts with the spool, so even the earliest
  // failure removes it; further files join once they exist.
  struct Cleanup {
    std::vector<std::string> paths;
    ~Cleanup() {
      for (const std::string& p : paths) platform::remove_temp(p);
    }
  } cleanup{{pdf.spool}};

  const std::string icc = srgb_profile_path();
  if (icc.empty()) return std::string("sRGB-Profil von Ghostscript fehlt"_cp);
  std::error_code ec;
  // Ghostscript runs in the document's directory, where a relative path such as XRECHNG/R100.XML
  // would be looked up from the wrong place.
  const std::string xml = std::filesystem::absolute(content.xml_path, ec).string();
  const long long xml_size = platform::plain_file_size(xml);
  if (ec || xml_size <= 0) return std::string("E-Rechnung nicht lesbar"_cp);

  std::string head;
  int fd = -1;
  if (const int err = platform::create_temp_beside(pdf.document, kPdfTempPrefix, ".ps", head, fd);
      err != 0)
    return write_failure(err == ENOSPC || err == EDQUOT);
  // Listed before the write, so that a half-written prologue goes too.
  cleanup.paths.push_back(head);
  const std::string text = prologue(content, icc, xml, xml_size);
  // The close comes first in the condition below, so the descriptor is closed even after a failed
  // write. A short write counts as a full disk even without an error code: 1000 of 4000 bytes
  // gives "Datenträger voll".
  const platform::Transfer t = platform::shared_write(fd, text.data(), text.size());
  if (platform::shared_close(fd) != 0 || t.error != 0 || t.done != text.size())
    return write_failure(t.error == ENOSPC || t.error == EDQUOT || t.done != text.size());

  // PDF/A-3: colours turned into RGB for the sRGB intent; a feature PDF/A forbids is left
  // out rather than the whole document refused.
  PdfwriteRun run{pdf.document,
                  {"-dPDFA=3", "-dPDFACompatibilityPolicy=1", "-sColorConversionStrategy=RGB",
                   "--permit-file-read=" + icc, "--permit-file-read=" + xml},
                  {platform::base_name_of(head), platform::base_name_of(pdf.spool)},
                  limit};
  std::string made, failure;
  if (!run_pdfwrite(run, made, failure)) return failure;
  // Listed only now, since run_pdfwrite removes its own file when it fails.
  cleanup.paths.push_back(made);
  // An error counts only while the new PDF is still found under its temporary name. If it has left
  // that name, the rename took place and the call reports success.
  if (const int err = platform::commit_temp_as(made, pdf.document);
      err != 0 && platform::plain_file_size(made) >= 0)
    return write_failure(err == ENOSPC || err == EDQUOT);
  return {};
}

}  // namespace print
