// The text step the article functions share.
#include "app/articles/article_operations.h"

namespace app::articles {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }


}  // namespace app::articles
