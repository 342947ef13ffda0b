// The article file and its stock: the article menu with entry, change and deletion, the
// screen and printer lists, the article information and the manual stock booking, and
// the operations other modules use to choose, find and book articles.
//
// Every operation works on the article file object and the ar_ variables set up at start;
// a found or chosen article is left in those variables.
#pragma once

#include <cstdint>
#include <string_view>

namespace app::articles {

// The file that "Export (CSV)" of the printer lists writes into the data directory.
inline constexpr std::string_view kArticleCsvFile = "ARTIKEL.CSV";

// Lets the user choose an article in the record selection dialog (search mask titled
// `title`). 0 when an article was chosen and read, 27 for ESC, otherwise the record-file
// error (already shown by the dialog where it shows one).
[[nodiscard]] std::int16_t PICK_ARTICLE(std::string_view title);

// Looks an article up by its number, the first 6 characters of `number` exactly as they
// stand (blank-padded when shorter). True when found: the record is in the ar_ variables
// and the file is positioned on it. Shows nothing.
bool FIND_ARTICLE(std::string_view number);

// Changes the stock of the article with this number by `movement` (negative books stock
// out), rounds the new stock to whole cents and writes the record back. Returns 0 when
// booked; the search's code (nothing shown, nothing changed) when there is no such
// article; any other record-file error after it was shown with the file's report.
std::int16_t book_stock(std::string_view number, double movement);

// The article menu of the main menu; returns on 0 or ESC.
void article_menu();

}  // namespace app::articles
