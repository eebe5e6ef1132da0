#pragma once
// Shell paths ("C:NAME.GIF") as the notices show them.
#include <string>
#include <string_view>

// The path from its third character when it starts with a drive letter and ':'.
inline std::string path_without_drive(std::string_view path) {
    return std::string(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
}
