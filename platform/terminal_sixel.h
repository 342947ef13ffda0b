// Sixel pictures on the terminal console: the terminal is asked once, through its primary
// device attributes, whether it shows sixel graphics (attribute 4); a picture is drawn from
// the top left corner of the program's screen, and the next image presented redraws the
// whole text screen over it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/terminal_session.h"

namespace platform {

// How long a terminal may take to answer the question.
inline constexpr std::chrono::milliseconds kDeviceAttributesWait{200};

// Whether the first complete primary device attributes reply in bytes (CSI ? Ps ; ... c)
// lists attribute 4; nothing while bytes hold no complete reply.
std::optional<bool> sixel_in_device_attributes(std::string_view bytes);

// Asks the terminal behind out_fd and reads its reply from in_fd, for at most wait. Other
// bytes that arrive meanwhile are dropped.
bool ask_for_sixel(int in_fd, int out_fd, std::chrono::milliseconds wait = kDeviceAttributesWait);

// The terminal console with sixel pictures added; in_fd and out_fd are its descriptors.
std::unique_ptr<Console> with_sixel_pictures(std::unique_ptr<TerminalConsole> console, int in_fd,
                                             int out_fd);

}  // namespace platform
