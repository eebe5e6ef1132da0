/*
 * Tells the two encodings apart, splits text into characters and translates between their bytes
 * and screen cells. utf8_sequence_length is the one judge of UTF-8 here: the encoding check, the
 * splitting and the trimming of a cut tail all ask it, and decode relies on its answer. Conversion
 * from UTF-8 goes through characters and cell_of; character_bytes goes the other way. Only
 * EncodingCheck keeps state between calls.
 */
#include "uilib/comment_text.h"

#include <algorithm>

#include "platform/host/cp437.h"

namespace comment_text {

namespace {

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Needs a length that utf8_sequence_length gave, since nothing is checked here. The shifted mask
// keeps the lead byte's payload bits: C3 A9 gives 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
char32_t decode(std::string_view bytes, size_t length) {
    const auto b0 = static_cast<uint8_t>(bytes[0]);
    if (length == 1) return b0;
    char32_t c = b0 & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<uint8_t>(bytes[i]) & 0x3F);
    return c;
}

}  // namespace

size_t utf8_sequence_length(std::string_view bytes, bool* need_more) {
    if (need_more) *need_more = false;
    if (bytes.empty()) {
        if (need_more) *need_more = true;
        return 0;
    }
    const auto b0 = static_cast<uint8_t>(bytes[0]);
    if (b0 < 0x80) return 1;
    size_t length = 0;
    // The second byte's range rules out overlong forms, surrogates and code
    // points past U+10FFFF.
    uint8_t low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Bytes are judged in order, so a wrong byte wins over a missing one: E2 82 sets need_more, E2
    // 41 does not.
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            if (need_more) *need_more = true;
            return 0;
        }
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (i == 1 ? (b < low || b > high) : !continuation(b)) return 0;
    }
    return length;
}

bool is_ascii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<uint8_t>(c) >= 0x80) return false;
    return true;
}

void EncodingCheck::feed(std::string_view piece) {
    if (bad_) return;
    // A sequence the last piece began is read on with this one.
    std::string joined;
    if (!carry_.empty()) {
        joined = carry_;
        joined += piece;
        // From here piece views joined, which lives until the return, so filling carry_ again
        // below cannot disturb the bytes being read.
        piece = joined;
        carry_.clear();
    }
    for (size_t at = 0; at < piece.size();) {
        if (static_cast<uint8_t>(piece[at]) < 0x80) {
            ++at;
            continue;
        }
        bool need_more = false;
        const size_t n = utf8_sequence_length(piece.substr(at), &need_more);
        if (n == 0) {
            // The rest kept is at most three bytes; if no later piece completes it, result()
            // answers cp437.
            if (need_more)
                carry_ = std::string(piece.substr(at));
            else
                bad_ = true;
            return;
        }
        wide_ = true;
        at += n;
    }
}

size_t complete_length(std::string_view text) {
    // An unfinished sequence has at most three bytes, so there is no need to look further back.
    // For 61 E2 82 the second step finds E2, which needs more, and the answer is 1.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto b = static_cast<uint8_t>(text[text.size() - back]);
        if (b < 0x80) break;
        if (b >= 0xC0) {
            bool need_more = false;
            utf8_sequence_length(text.substr(text.size() - back), &need_more);
            return need_more ? text.size() - back : text.size();
        }
    }
    return text.size();
}

Encoding encoding_of(std::string_view bytes) {
    EncodingCheck check;
    check.feed(bytes);
    return check.result();
}

uint8_t cell_of(char32_t code_point) {
    if (code_point < 0x80) return static_cast<uint8_t>(code_point);
    // Settled before the search so that it agrees with character_bytes, which turns cell 0xFF back
    // into this space.
    if (code_point == 0x00A0) return 0xFF;
    for (unsigned b = 0x01; b < 0x100; ++b) {
        if (b == '\a' || b == '\b' || b == '\n' || b == '\r') continue;
        if (b >= 0x20 && b < 0x7F) continue;
        if (pc::cp437_to_unicode(static_cast<uint8_t>(b)) == code_point) return static_cast<uint8_t>(b);
    }
    return stand_in;
}

std::vector<Character> characters(std::string_view text, Encoding encoding) {
    std::vector<Character> out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // Starts as a one-byte character, so a byte that begins no sequence still moves the loop
        // on.
        Character c{at, 1, static_cast<uint8_t>(text[at])};
        if (encoding == Encoding::utf8 && c.cell >= 0x80) {
            const size_t n = utf8_sequence_length(text.substr(at));
            if (n == 0) {
                c.cell = stand_in;
            } else {
                c.length = n;
                c.cell = cell_of(decode(text.substr(at), n));
            }
        }
        out.push_back(c);
        at += c.length;
    }
    return out;
}

std::string screen_cells(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::cp437) return std::string(text);
    std::string cells;
    cells.reserve(text.size());
    for (const Character& c : characters(text, encoding)) cells += static_cast<char>(c.cell);
    return cells;
}

std::string character_bytes(uint8_t cell, Encoding encoding) {
    std::string out;
    if (encoding == Encoding::cp437 || cell < 0x80)
        out += static_cast<char>(cell);
    else if (cell == 0xFF)
        out += "\u00A0";  // the no-break space the screen shows as a plain one
    else
        out += pc::cp437_utf8(cell);
    return out;
}

std::string converted(std::string_view text, Encoding from, Encoding to) {
    if (from == to) return std::string(text);
    // The target can only be cp437 here, where a cell is its own byte.
    if (from == Encoding::utf8) return screen_cells(text, from);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) out += character_bytes(static_cast<uint8_t>(c), to);
    return out;
}

size_t cut_length(std::string_view text, size_t limit, Encoding encoding) {
    if (limit >= text.size()) return text.size();
    if (encoding != Encoding::utf8) return limit;
    // text[at] is the first byte left out; while it continues a sequence, the cut moves back. With
    // 61 C3 A9 and limit 2 it goes from A9 to C3 and returns 1.
    size_t at = limit;
    while (at > 0 && continuation(static_cast<uint8_t>(text[at]))) --at;
    return at;
}

}  // namespace comment_text
