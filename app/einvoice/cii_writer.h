// The invoice as a UN/CEFACT Cross Industry Invoice (D16B): the syntax of XRechnung-CII,
// ZUGFeRD and Factur-X.
#pragma once

#include <string>
#include <string_view>

#include "app/einvoice/amounts.h"
#include "app/einvoice/document.h"

namespace app::einvoice {

inline constexpr std::string_view kEn16931Id = "urn:cen.eu:en16931:2017";
inline constexpr std::string_view kXRechnungId =
    "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";

// The UTF-8 XML document under the given specification identifier.
std::string cii_xml(const Document& doc, const Totals& totals, std::string_view specification);

// A decimal without trailing zeros ("19", "7.5", "2.125"), for rates and quantities.
std::string plain_decimal(double v, int max_decimals);

}  // namespace app::einvoice
