#pragma once
// Shell paths ("C:NAME.GIF") as the notices show them.
#include <string>
#include <string_view>

// The path from its third character when it starts with a drive letter and ':'.
inline std::string path_without_drive(std::string_view path) {
    return std::string(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
}

// A text of at most width characters: a longer one keeps its end, the part that
// names the file, behind "...".
inline std::string cut_from_front(std::string_view text, size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width <= 3) return std::string(text.substr(text.size() - width));
    return "..." + std::string(text.substr(text.size() - (width - 3)));
}
