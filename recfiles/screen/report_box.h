// What the two file reports share: the message of a code from a table, with "#" standing
// for the error's argument, shown in the report box with the file's head lines.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace recfiles {

using MessageTable = std::span<const std::pair<int, std::string_view>>;

// The message of both tables for a file changed under the program by another one.
inline constexpr std::string_view kChangedFileMessage =
    "Die Datei wurde von einem anderen\\Programm geändert! Es wird nichts\\mehr gespeichert. Bitte neu starten!\\"_cp;

// The table's message for code; empty when the table has none.
std::string table_message(MessageTable table, int code);

// "Fehlermeldung:", the head lines ("\"-terminated), the message with its first "#"
// replaced by argument, and "Bitte Taste drücken!" on a cleared screen until a key; the
// screen is cleared again after.
void show_report(std::string_view head, std::string message, std::string_view argument);

}  // namespace recfiles
