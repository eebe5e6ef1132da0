#pragma once
// Text from outside the program (file names, comments, the JPEG library's
// messages) on its way to the user's terminal or an error stream: a control byte
// in it would be obeyed by the terminal (an escape sequence can retitle it, move
// the cursor or worse), so every control character is shown as visible
// characters instead.
#include <string>
#include <string_view>

namespace pc {

// Printable ASCII and well-formed UTF-8 of printable characters pass unchanged.
// C0 controls and DEL become caret forms (ESC as "^[", BEL as "^G", DEL as
// "^?"), C1 controls U+0080-U+009F "\u0080"-style, and a byte that is not part
// of well-formed UTF-8 "\xNN".
std::string visible_text(std::string_view text);

}  // namespace pc
