#include "platform/host/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host/cp437.h"

namespace pc {
namespace {

// The line-drawing character of each code page 437 frame glyph (B3h-DAh): the
// double and mixed lines drawn single, which is all that set has.
constexpr std::string_view frame_lines = "xuuukkuxkjjjk"      // B3h-BFh
                                         "mvwtqnttmlvwtqnv"   // C0h-CFh
                                         "vwwmmllnnjl";       // D0h-DAh
static_assert(frame_lines.size() == 0xDA - 0xB3 + 1);
// Their ASCII form.
char ascii_frame(char line) { return line == 'x' ? '|' : line == 'q' ? '-' : '+'; }

// What an ASCII-only terminal shows for a glyph outside 20h-7Eh: the letter
// without its accent, an arrow's direction, a shape that looks alike.
char stand_in(uint8_t byte) {
    static constexpr char low[32] = {' ', 'o', 'o', 'v', '*', '*', '*', '.', '#', 'o', '#', 'o', 'o', 'd', 'd', '*',
                                     '>', '<', '|', '!', 'P', 'S', '-', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v'};
    static constexpr char high[128] = {
        'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 80h
        'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // 90h
        'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '?', '?', '!', '<', '>',  // A0h
        '#', '#', '#', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // B0h
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // C0h
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '|', '_', '|', '|', '-',  // D0h
        'a', 'B', 'G', 'n', 'E', 's', 'u', 't', 'O', 'O', 'O', 'd', '8', 'o', 'e', 'n',  // E0h
        '=', '+', '>', '<', '(', ')', '/', '~', 'o', '.', '.', 'v', 'n', '2', '#', ' ',  // F0h
    };
    if (byte < 0x20) return low[byte];
    if (byte == 0x7F) return '^';
    if (byte < 0x80) return static_cast<char>(byte);
    if (byte >= 0xB3 && byte <= 0xDA) return ascii_frame(frame_lines[byte - 0xB3]);
    return high[byte - 0x80];
}

// The stand-in of a character outside ASCII: that of the code page 437 glyph
// it is (the control glyphs' too), else '?'.
char text_stand_in(char32_t code_point) {
    for (int b = 1; b < 0xFF; ++b)
        if (cp437_to_unicode(static_cast<uint8_t>(b)) == code_point) return stand_in(static_cast<uint8_t>(b));
    return '?';
}

// Glyphs the line-drawing set has beyond the frames, for a codeset without
// them: the blocks of the frames made of blocks as lines along the same edges
// (the upper half as the line at the top of the cell, the lower at its foot, the
// full block and the side halves upright), the shades, the diamond, a few signs.
char line_drawing_extra(uint8_t byte) {
    switch (byte) {
    case 0xDB: case 0xDD: case 0xDE: return 'x';
    case 0xDC: return 's';
    case 0xDF: return 'o';
    case 0xB0: case 0xB1: case 0xB2: return 'a';  // the shades as its checkerboard
    case 0x04: return '`';                        // diamond
    case 0xF1: return 'g';                        // plus-minus
    case 0xF2: return 'z';                        // greater or equal
    case 0xF3: return 'y';                        // less or equal
    case 0xE3: return '{';                        // pi
    case 0x9C: return '}';                        // pound
    case 0xF8: return 'f';                        // degree
    case 0xF9: case 0xFA: return '~';             // centred dot
    default: return 0;
    }
}

bool is_utf8_name(std::string_view codeset) {
    std::string n;
    for (char c : codeset)
        if (c != '-' && c != '_') n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return n == "UTF8";
}

// One conversion from UTF-8 into a codeset; closed with it.
class Converter {
public:
    explicit Converter(const std::string& codeset) : cd_(iconv_open(codeset.c_str(), "UTF-8")) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The codeset's bytes of one character; empty when it has none, or when they
    // hold a byte a terminal could take as a control (C0, DEL, C1). single: only
    // a one-byte form, for a cell, which is one column wide.
    std::string convert(char32_t code_point, bool single) {
        std::string out;
        if (!ok()) return out;
        std::string in = utf8_of(code_point);
        char buffer[16];
        char* in_at = in.data();
        size_t in_left = in.size();
        char* out_at = buffer;
        size_t out_left = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) ||
            iconv(cd_, nullptr, nullptr, &out_at, &out_left) == static_cast<size_t>(-1))
            return out;
        out.assign(buffer, static_cast<size_t>(out_at - buffer));
        if (out.empty() || (single && out.size() != 1)) return {};
        for (char c : out) {
            const auto b = static_cast<uint8_t>(c);
            if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) return {};
        }
        return out;
    }

private:
    iconv_t cd_;
};

// The code point of well-formed UTF-8 at text[at] and its length; 0 when malformed.
size_t decode_utf8(std::string_view text, size_t at, char32_t& code_point) {
    const auto b0 = static_cast<uint8_t>(text[at]);
    if (b0 < 0x80) {
        code_point = b0;
        return 1;
    }
    size_t n = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > text.size()) return 0;
    char32_t cp = b0 & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        const auto b = static_cast<uint8_t>(text[at + i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    code_point = cp;
    return n;
}

}  // namespace

TerminalCharset::TerminalCharset(std::string_view codeset, bool line_drawing, BoxGlyphs boxes)
    : utf8_(is_utf8_name(codeset)), codeset_(codeset) {
    // UTF-8 takes the glyphs as they are; only another set needs a converter,
    // whose opening costs a start more than all the rest of the table.
    std::optional<Converter> converter;
    if (!utf8_) converter.emplace(codeset_);
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<uint8_t>(i);
        Glyph& g = cells_[byte];
        const bool frame = byte >= 0xB3 && byte <= 0xDA;
        if (boxes == BoxGlyphs::ascii && (frame || (byte >= 0xB0 && byte <= 0xB2))) {
            g.bytes = std::string(1, stand_in(byte));
        } else if (utf8_) {
            g.bytes = std::string(cp437_utf8(byte));
        } else if (byte >= 0x20 && byte < 0x7F) {
            g.bytes = std::string(1, static_cast<char>(byte));
        } else if (frame && line_drawing) {
            g.bytes = std::string(1, frame_lines[byte - 0xB3]);
            g.set = Set::lines;
        } else if (std::string own = frame ? std::string() : converter->convert(cp437_to_unicode(byte), true);
                   !own.empty()) {
            g.bytes = own;
        } else if (char extra = line_drawing ? line_drawing_extra(byte) : 0) {
            g.bytes = std::string(1, extra);
            g.set = Set::lines;
        } else {
            g.bytes = std::string(1, stand_in(byte));
        }
        // ASCII from 5Fh on is drawn otherwise in the line-drawing set.
        if (g.set == Set::either && g.bytes.size() == 1 && static_cast<uint8_t>(g.bytes[0]) >= 0x5F &&
            static_cast<uint8_t>(g.bytes[0]) < 0x80)
            g.set = Set::ascii;
    }
}

void TerminalCharset::append_cell(std::string& out, uint8_t cp437, bool& line_drawing) const {
    const Glyph& g = cells_[cp437];
    if (g.set == Set::lines && !line_drawing) {
        out += "\x1b(0";
        line_drawing = true;
    } else if (g.set == Set::ascii && line_drawing) {
        out += "\x1b(B";
        line_drawing = false;
    }
    out += g.bytes;
}

void TerminalCharset::end_line_drawing(std::string& out, bool& line_drawing) {
    if (line_drawing) out += "\x1b(B";
    line_drawing = false;
}

std::string TerminalCharset::cells(std::string_view cp437) const {
    std::string out;
    bool line_drawing = false;
    for (char c : cp437) append_cell(out, static_cast<uint8_t>(c), line_drawing);
    end_line_drawing(out, line_drawing);
    return out;
}

std::string TerminalCharset::text(std::string_view utf8) const {
    if (utf8_) return std::string(utf8);
    Converter converter(codeset_);
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        const size_t n = decode_utf8(utf8, at, cp);
        if (n == 0) {
            out += '?';
            ++at;
            continue;
        }
        at += n;
        if (cp == '\t' || cp == '\r' || cp == '\n' || cp == '\b' || (cp >= 0x20 && cp < 0x7F)) {
            out += static_cast<char>(cp);
        } else if (cp < 0xA0) {
            out += '?';
        } else if (std::string own = converter.convert(cp, false); !own.empty()) {
            out += own;
        } else {
            out += text_stand_in(cp);
        }
    }
    return out;
}

const TerminalCharset& utf8_charset() {
    static const TerminalCharset charset("UTF-8", true, BoxGlyphs::automatic);
    return charset;
}

std::string locale_codeset() {
    // The program's own locale stays "C" (names and case rules must not change
    // with the user's); the user's is only looked at.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user != static_cast<locale_t>(nullptr)) {
        std::string codeset = nl_langinfo_l(CODESET, user);
        freelocale(user);
        return codeset;
    }
    // A locale not installed on this host: its name still tells a UTF-8 one.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string_view name(value);
        const size_t dot = name.find('.');
        if (dot != std::string_view::npos) {
            std::string_view set = name.substr(dot + 1);
            set = set.substr(0, set.find('@'));
            if (is_utf8_name(set)) return "UTF-8";
        }
        break;
    }
    return "ANSI_X3.4-1968";
}

bool term_has_line_drawing(std::string_view term) { return !term.empty() && term != "dumb" && term.substr(0, 5) != "dumb-"; }

TerminalCharset user_terminal_charset(BoxGlyphs boxes) {
    const char* term = std::getenv("TERM");
    return TerminalCharset(locale_codeset(), term_has_line_drawing(term ? term : ""), boxes);
}

}  // namespace pc
