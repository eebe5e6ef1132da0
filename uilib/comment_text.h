#pragma once
// The text of a picture comment in either of the two encodings comments come
// in: code page 437, as the PC wrote them, or UTF-8, as the tools of today
// write them. A comment is one or the other as a whole; its characters are
// shown in the cells of the text screen, one cell each, and written back in
// the comment's own encoding without ever cutting a character in two.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/cp437.h"

namespace comment_text {

enum class Encoding { cp437, utf8 };

// The cell shown for a character that code page 437 has no glyph for.
constexpr uint8_t stand_in = pc::missing_glyph;

// UTF-8 when the bytes are valid UTF-8 and not all of them ASCII; anything
// else, a sequence cut at the end included, is code page 437.
Encoding encoding_of(std::string_view bytes);
// encoding_of for a text that comes in pieces, fed in their order.
class EncodingCheck {
public:
    void feed(std::string_view piece);
    Encoding result() const { return bad_ || !carry_.empty() || !wide_ ? Encoding::cp437 : Encoding::utf8; }

private:
    std::string carry_;  // the start of a sequence the next piece goes on with
    bool wide_ = false;
    bool bad_ = false;
};
// Whether the bytes are plain ASCII, the same text in both encodings.
bool is_ascii(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at the start of bytes (1 for an
// ASCII byte); 0 when bytes starts with none. need_more is set when bytes ends
// before a sequence that starts well could be judged.
size_t utf8_sequence_length(std::string_view bytes, bool* need_more = nullptr);

// One character of a text: where its bytes lie and the cell that shows it.
struct Character {
    size_t start = 0;
    size_t length = 0;
    uint8_t cell = 0;
};
// A code page 437 text has a character per byte; a UTF-8 text one per sequence
// (a byte that starts none is a character of its own, shown by the stand-in).
std::vector<Character> characters(std::string_view text, Encoding encoding);
// The screen's cells for the text: one a character, line ends kept as they are.
std::string screen_cells(std::string_view text, Encoding encoding);
// The cell of a character: the code page 437 byte whose glyph it is, or the
// stand-in. The glyphs of the bytes the console acts on (BEL, BS, LF, CR) get
// the stand-in too, since written there they would not show.
uint8_t cell_of(char32_t code_point);
// The character of a cell in an encoding: the byte itself for code page 437,
// its glyph's UTF-8 otherwise (ASCII bytes, controls included, stay as they are).
std::string character_bytes(uint8_t cell, Encoding encoding);

// The length of the text without the start of a UTF-8 sequence it may end in,
// which the text's next piece completes.
size_t complete_length(std::string_view text);
// The text in another encoding: a UTF-8 text's characters as their code page
// 437 bytes (the stand-in for those it lacks), a code page 437 text's bytes as
// the UTF-8 of their glyphs. ASCII, controls and line ends stay as they are.
std::string converted(std::string_view text, Encoding from, Encoding to);
// The largest length up to limit at which the text can be cut without
// splitting one of its characters (encoding as encoding_of gave it). Only a
// UTF-8 text has characters of more than one byte; a limit past the text's end
// gives its size.
size_t cut_length(std::string_view text, size_t limit, Encoding encoding);

}  // namespace comment_text
