#pragma once
// The shell's notice of a failed file operation, read back from the text screen:
// the line naming the file on row 11, the system's reason on row 12 and the key
// prompt (message 15) on row 13, each centred and held by the box with a blank
// inside its frame on each side.
#include <string>

namespace testing_support {

void expect_file_error_notice(const std::string& line, const std::string& reason);

}  // namespace testing_support
