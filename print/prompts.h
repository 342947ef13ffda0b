// The dialogs of a print run: the start prompt, the page-change prompt and the
// printer-error window.
#pragma once

#include <string_view>

#include "runtime/windows.h"

namespace print {

// "insert paper" box; true when the user pressed ESC.
bool start_prompt_cancelled(std::string_view channel_name, std::string_view paper);

// In the printing window; true when the user pressed ESC.
bool page_prompt_cancelled(runtime::Window& window);

// "Fehler beim Drucken!" in the printing window, with the cause below it when there is
// one; true for retry, false for abort.
bool error_window_retry(runtime::Window& window, std::string_view cause = {});

// Sets up the printing window as the module's start does.
void init_print_window(runtime::Window& window);

}  // namespace print
