#pragma once
// The comment editor's text: 23 lines of at most 78 characters, the cursor on
// them and the insert flag, with the effect of each editing key. No screen here;
// the editor draws what a key's effect names. A line is held as the screen's
// cells, one a character, and beside them each character's bytes in the text's
// encoding, so that a character the screen can only stand in for is saved as it
// came.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uilib/comment_text.h"
#include "uilib/key_codes.h"

constexpr int editor_line_count = 23;
constexpr int editor_line_width = 78;

// What the screen must do after a key.
struct KeyEffect {
    enum class Redraw {
        none,
        cell,   // the byte now at the cell left of the cursor (overwrite typing)
        line,   // the cursor's line, from its first column
        area,   // the whole text area, cleared first
        shape,  // the cursor shape, after the insert flag changed
    };
    Redraw redraw = Redraw::none;
    bool beep = false;
    // A character typed that the text's encoding cannot hold: it was not added,
    // and the user is told which.
    char32_t refused = 0;
    int line = 0;    // the line of a cell or line redraw
    int column = 0;  // the column of a cell redraw
};

// How a stored comment went into the area: characters counts its bytes other
// than line ends; left_out, those of them that found no room.
struct StoredFit {
    size_t characters = 0;
    size_t left_out = 0;
    bool split = false;  // a line was longer than 78 or there were more than 23
    bool fits() const { return !split && left_out == 0; }
};

class EditorText {
public:
    // The encoding the text is edited and saved in (code page 437 until set);
    // set it before anything is loaded.
    void set_encoding(comment_text::Encoding encoding) { encoding_ = encoding; }
    comment_text::Encoding encoding() const { return encoding_; }
    // Lines 0-22 as cells, each at most 78; cells past a line's end are blanks.
    const std::string& line(int n) const { return lines_[static_cast<size_t>(n)]; }
    // An imported line: its bytes are taken as UTF-8 when they are that,
    // otherwise as code page 437. Returns how many of its characters the text's
    // own encoding can keep only as the glyph they show (in a code page 437
    // text, one the code page lacks becomes the stand-in).
    size_t set_line(int n, std::string_view text);
    // Text position of the cursor: column 0-77, line 0-22.
    int column() const { return column_; }
    int row() const { return row_; }
    bool insert() const { return insert_; }
    bool modified() const { return modified_; }
    void set_modified() { modified_ = true; }

    // Fills the area from a stored comment in the text's encoding, as much of it
    // as fits: the text ends at a NUL; CR LF, a bare CR and a bare LF each end a
    // line; a line longer than 78 characters runs on into the next line; what does
    // not fit into 23 lines is left out. True when all of it fit.
    bool load(std::string_view text);
    // What the last load made of its text.
    const StoredFit& stored_fit() const { return fit_; }
    // The store gave load() the comment up to its first NUL and 64 KB at most;
    // whole is all of it, as the picture holds it, so that what the editor leaves
    // out is counted in full.
    void measure_against(std::string_view whole);

    // The comment a save makes: trailing spaces go, lines up to the last one with
    // text are joined by CR LF, each character as its bytes in the text's
    // encoding. A text without any is empty_text instead.
    std::string comment(std::string_view empty_text) const;

    // The editing keys: characters, Backspace, Enter, Del, Alt+D, the cursor keys,
    // Home, End and Ins (key:: codes). Every other key changes nothing. A
    // character code page 437 lacks (key::unicode) is added to a UTF-8 text, shown
    // as comment_text::cell_of gives it; a code page 437 text refuses it.
    KeyEffect apply(int key);

private:
    // typed: the character's bytes in encoding_.
    KeyEffect type(uint8_t cell, std::string typed);
    KeyEffect remove_at(int column);
    // The cursor's line grown with blanks to at least size cells.
    void pad_to(size_t size);
    // Column one past the last byte of the cursor's line that is not a space.
    int text_end() const;

    std::array<std::string, editor_line_count> lines_{};
    // The bytes of each cell of lines_, in encoding_.
    std::array<std::vector<std::string>, editor_line_count> bytes_{};
    comment_text::Encoding encoding_ = comment_text::Encoding::cp437;
    int column_ = 0;
    int row_ = 0;
    bool insert_ = false;
    bool modified_ = false;
    StoredFit fit_{};
};
