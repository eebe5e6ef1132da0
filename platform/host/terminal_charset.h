#pragma once
// The character set the user's terminal reads, and the one way text reaches it:
// the code page 437 glyph of a cell, or a message in UTF-8, as the bytes the
// terminal shows as that glyph. A UTF-8 locale gets UTF-8. Any other locale gets
// its own encoding (iconv to the locale's codeset), with the box drawing through
// the terminal's line-drawing set (DEC special graphics designated as G0 with
// ESC ( 0, and ESC ( B back to ASCII) or as + - | where that is absent, and a
// plain ASCII stand-in for a glyph the codeset lacks. No byte the terminal could
// take as a control code (C0, DEL, C1 0x80-0x9F of an 8-bit terminal) is sent as
// text in any form.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine_profile.h"

namespace pc {


class TerminalCharset {
public:
    // codeset: the locale's character set as nl_langinfo(CODESET) names it.
    // line_drawing: the terminal takes the DEC line-drawing set.
    TerminalCharset(std::string_view codeset, bool line_drawing, BoxGlyphs boxes);

    bool utf8() const { return utf8_; }
    const std::string& codeset() const { return codeset_; }

    // Appends the bytes of a cell's glyph. line_drawing is whether the terminal
    // has the line-drawing set in G0 now; it is switched where the glyph needs
    // the other set, and updated.
    void append_cell(std::string& out, uint8_t cp437, bool& line_drawing) const;
    // G0 back to ASCII, where it was switched: the terminal is never left in
    // the line-drawing set after a write.
    static void end_line_drawing(std::string& out, bool& line_drawing);
    // The cells' bytes of cp437 text, ending in ASCII.
    std::string cells(std::string_view cp437) const;

    // A message in UTF-8 for the terminal (or a stream read with the locale):
    // unchanged in UTF-8; else each character in the codeset, or its stand-in
    // ('?' where there is none), TAB, CR, LF and BS kept, every other control
    // and every malformed byte a '?'. No line-drawing set: the text may go to a
    // file.
    std::string text(std::string_view utf8) const;

private:
    enum class Set : uint8_t {
        either,  // the same in both sets: ASCII 20h-5Eh, and 8-bit characters (GR)
        ascii,   // needs ASCII in G0 (5Fh-7Eh)
        lines,   // a character of the line-drawing set
    };
    struct Glyph {
        std::string bytes;
        Set set = Set::either;
    };

    bool utf8_ = true;
    std::string codeset_;
    std::array<Glyph, 256> cells_;
};

// The UTF-8 form every terminal in a UTF-8 locale gets (the bytes of cp437_utf8).
const TerminalCharset& utf8_charset();

// The codeset of the user's locale (LC_ALL, LC_CTYPE, LANG), as
// setlocale(LC_CTYPE, "") would make it, without changing the program's own locale.
std::string locale_codeset();

// Whether a terminal of this TERM takes the line-drawing set: all but the dumb ones.
bool term_has_line_drawing(std::string_view term);

// The charset for the user's terminal: the locale's codeset, TERM and the boxes setting.
TerminalCharset user_terminal_charset(BoxGlyphs boxes);

}  // namespace pc
