// The functions behind the keys of the article menu, one each, and the texts they share.
// Each one that starts by choosing an article does nothing more unless one was chosen.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app::articles {

void enter_article();
void change_article();
void delete_article();
void article_info();
void stock_booking();

// The lists: 1 article list, 2 inventory with valuation, 3 order proposals.
enum class ListKind { kArticles = 1, kInventory = 2, kOrderProposals = 3 };
void show_list(ListKind kind);
void print_list(ListKind kind);

// Whether a text holds nothing but blanks.
bool blank(std::string_view text);

// The VAT rate of an article's key as the information screen shows it ("15 %").
std::string vat_rate_text(std::string_view key);

}  // namespace app::articles
