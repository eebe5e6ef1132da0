#pragma once
// The questions the viewer asks when it is started without a picture.
#include <cstddef>
#include <optional>
#include <string>

#include "viewer/viewer_settings.h"

namespace lumarex {

// A line typed at the console, echoed, of at most max_chars characters;
// Backspace takes back the last one, Enter ends it.
std::string read_console_line(size_t max_chars);

// The first word of a typed line, at most max_chars characters of it.
std::string read_console_word(size_t max_chars);

// The picture and the delay, asked for; nothing when the user asks for the
// usage instead, which is then shown.
std::optional<ViewRequest> ask_for_request();

}  // namespace lumarex
