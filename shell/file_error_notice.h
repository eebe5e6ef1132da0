#pragma once
// The yellow-on-black notice of a file operation that failed: a line naming the
// file, the system's text for the error below it, and the key prompt.
#include <string>
#include <string_view>

// The C library's text for an error number, without a line end.
std::string system_error_text(int error);
// Waits for a key; the screen under the box is put back afterwards.
void file_error_notice(std::string_view line, std::string_view reason);
void file_error_notice(std::string_view line, int error);

// The box both notices use: (x1, 10)-(x2, 14) in yellow on black, line over
// reason over message 15, centred; the covered cells come back after a key.
void reason_notice(int x1, int x2, std::string_view line, std::string_view reason);
