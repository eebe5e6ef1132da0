#pragma once
// How the printer compiler shows source text in its diagnostics: the bytes of a
// source may be anything, and none of them reaches the build log raw.
#include <string>
#include <string_view>

bool is_printable_ascii(char c);

// "byte 0x09".
std::string byte_name(char c);

// The text in double quotes, each byte outside printable ASCII as \xHH.
std::string shown_text(std::string_view text);
