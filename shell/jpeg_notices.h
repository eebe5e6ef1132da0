#pragma once
// The notices the JPEG operations share: a file that is no JPEG, a JPEG whose
// segments cannot be walked, and a file error with the system's reason.
#include <string>
#include <string_view>

struct Shell;

// The path without its drive prefix ("C:PHOTO.JPG" gives "PHOTO.JPG").
std::string_view without_drive(std::string_view path);
// The C library's text for an error number, without a line end.
std::string system_error_text(int error);

// Message 38 with the path, in the pop-up colours; waits for a key.
void not_a_jpeg_notice(const Shell& shell, const std::string& path);
// Message 61 in the pop-up colours: the file ends, or a length field is
// impossible, before the walk found what it looks for; waits for a key.
void unreadable_jpeg_notice(const Shell& shell);
// format (one %s) with the path without its drive, the system's text for error
// below it and message 15, yellow on black; waits for a key.
void file_error_notice(std::string_view format, const std::string& path, int error);
