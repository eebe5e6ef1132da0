/*
 * Holds the comment as a grid of cells with a parallel grid of each cell's bytes, and turns stored
 * text into that grid, keys into changes of it, and the grid back into text. Loading splits the
 * text into rows and records what found no room; a later measurement against the whole comment can
 * only raise that count. Each key goes through one dispatcher, which moves the cursor or edits its
 * line and returns what the screen has to redraw. Every edit must change both grids alike, since
 * saving looks up a cell's bytes by its column.
 */
#include "shell/comments/editor_text.h"

#include <algorithm>

#include "platform/host/cp437.h"

namespace {

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';
constexpr int last_column = editor_line_width - 1;
constexpr int last_row = editor_line_count - 1;

}  // namespace

using comment_text::Encoding;

// Replaces one line and leaves the cursor, the modified flag and the stored fit alone. A row
// outside 0-22 is ignored and gives 0. Characters after the 78th are dropped and not counted in
// the result.
size_t EditorText::set_line(int n, std::string_view text) {
    if (n < 0 || n > last_row) return 0;
    auto& cells = lines_[static_cast<size_t>(n)];
    auto& bytes = bytes_[static_cast<size_t>(n)];
    cells.clear();
    bytes.clear();
    const Encoding own = comment_text::encoding_of(text);
    size_t changed = 0;
    for (const auto& c : comment_text::characters(text, own)) {
        if (cells.size() == static_cast<size_t>(editor_line_width)) break;
        cells.push_back(static_cast<char>(c.cell));
        const std::string_view original = text.substr(c.start, c.length);
        if (own == encoding_) {
            bytes.emplace_back(original);
            continue;
        }
        // A character of the other encoding is saved as the one it shows.
        bytes.push_back(comment_text::character_bytes(c.cell, encoding_));
        // Encoding the glyph back tells whether it stood for exactly this character; if the bytes
        // differ, the original is lost and counts as changed.
        if (comment_text::character_bytes(c.cell, own) != original) ++changed;
    }
    return changed;
}

namespace {

bool is_line_end(uint8_t cell) { return cell == carriage_return || cell == line_feed; }

size_t characters_of(std::string_view text, Encoding encoding) {
    size_t n = 0;
    for (const auto& c : comment_text::characters(text, encoding))
        if (!is_line_end(c.cell)) ++n;
    return n;
}

}  // namespace

// Rows are filled from the top in the encoding already set; cursor and flags keep their values.
// For example, 80 characters without a line end put 78 in row 0 and 2 in row 1, which sets split
// although nothing is left out.
bool EditorText::load(std::string_view text) {
    for (auto& l : lines_) l.clear();
    for (auto& b : bytes_) b.clear();
    text = text.substr(0, text.find('\0'));
    const auto chars = comment_text::characters(text, encoding_);
    fit_ = StoredFit{};
    fit_.characters = characters_of(text, encoding_);
    size_t row = 0;
    size_t shown = 0;
    bool all = true;
    for (size_t i = 0; i < chars.size() && all; ++i) {
        const uint8_t c = chars[i].cell;
        if (is_line_end(c)) {
            if (c == carriage_return && i + 1 < chars.size() && chars[i + 1].cell == line_feed) ++i;
            // A line end after the 23rd line loses nothing if it is the text's last character.
            // With more behind it the loop stops, so row never indexes past the array.
            if (++row == lines_.size()) all = i + 1 == chars.size();
            continue;
        }
        // The wrap waits for a 79th character, so a line of exactly 78 followed by CR LF does not
        // leave an empty row behind it.
        if (lines_[row].size() == static_cast<size_t>(editor_line_width)) {
            fit_.split = true;
            if (++row == lines_.size()) {
                all = false;
                break;
            }
        }
        lines_[row].push_back(static_cast<char>(c));
        bytes_[row].emplace_back(text.substr(chars[i].start, chars[i].length));
        ++shown;
    }
    fit_.left_out = fit_.characters - shown;
    // Needed when only line ends were dropped: left_out is then 0, and split alone makes fits()
    // false.
    if (!all) fit_.split = true;
    return all;
}

// Call it after load(), whose counts it extends. If load() counted 100 characters and whole has
// 130, left_out grows by 30 and characters becomes 130, so a second call with the same text adds
// nothing.
void EditorText::measure_against(std::string_view whole) {
    const size_t all = characters_of(whole, encoding_);
    if (all <= fit_.characters) return;
    fit_.left_out += all - fit_.characters;
    fit_.characters = all;
}

// Trailing blanks are judged by cell, then the bytes of the kept cells are joined. Empty lines
// between texts stay: "A", an empty line and "B" give "A", two CR LF pairs, then "B".
std::string EditorText::comment(std::string_view empty_text) const {
    std::array<std::string, editor_line_count> saved;
    int last = -1;
    for (int n = 0; n < editor_line_count; ++n) {
        const std::string& cells = lines_[static_cast<size_t>(n)];
        const auto& bytes = bytes_[static_cast<size_t>(n)];
        std::string& l = saved[static_cast<size_t>(n)];
        size_t kept = cells.size();
        while (kept > 0 && cells[kept - 1] == ' ') --kept;
        for (size_t i = 0; i < kept; ++i) l += bytes[i];
        if (!l.empty()) last = n;
    }
    if (last < 0) return std::string(empty_text);
    std::string text;
    for (int n = 0; n <= last; ++n) {
        if (n > 0) text += "\r\n";
        text += saved[static_cast<size_t>(n)];
    }
    return text;
}

int EditorText::text_end() const {
    const std::string& l = lines_[static_cast<size_t>(row_)];
    const size_t last = l.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// Never shortens the line; the second resize brings the bytes to the same length as the cells.
void EditorText::pad_to(size_t size) {
    std::string& l = lines_[static_cast<size_t>(row_)];
    auto& bytes = bytes_[static_cast<size_t>(row_)];
    if (l.size() < size) l.resize(size, ' ');
    bytes.resize(l.size(), " ");
}

KeyEffect EditorText::type(uint8_t cell, std::string typed) {
    modified_ = true;
    std::string& l = lines_[static_cast<size_t>(row_)];
    auto& bytes = bytes_[static_cast<size_t>(row_)];
    const auto at = static_cast<size_t>(column_);
    // The cursor may stand past the end of the text; the gap becomes spaces, which
    // a save drops again when nothing follows them.
    pad_to(at);
    KeyEffect effect;
    if (insert_) {
        l.insert(at, 1, static_cast<char>(cell));
        bytes.insert(bytes.begin() + column_, std::move(typed));
        // Inserting into a full line pushes its last character off the end; it does not run on
        // into the next row.
        if (l.size() > static_cast<size_t>(editor_line_width)) {
            l.resize(editor_line_width);
            bytes.resize(editor_line_width);
        }
        effect.redraw = KeyEffect::Redraw::line;
    } else {
        if (at < l.size()) {
            l[at] = static_cast<char>(cell);
            bytes[at] = std::move(typed);
        } else {
            l.push_back(static_cast<char>(cell));
            bytes.push_back(std::move(typed));
        }
        effect.redraw = KeyEffect::Redraw::cell;
        effect.column = column_;
    }
    effect.line = row_;
    // At column 77 the character is still stored, but the cursor stays, so the next one typed in
    // overwrite mode replaces it.
    if (column_ == last_column)
        effect.beep = true;
    else
        ++column_;
    return effect;
}

KeyEffect EditorText::remove_at(int column) {
    std::string& l = lines_[static_cast<size_t>(row_)];
    const auto at = static_cast<size_t>(column);
    // Past the end of the text there is nothing to take away; the space that
    // keeps the freed cell blank on the screen is only needed after a removal.
    if (at < l.size()) {
        auto& bytes = bytes_[static_cast<size_t>(row_)];
        l.erase(at, 1);
        l.push_back(' ');
        bytes.erase(bytes.begin() + column);
        bytes.emplace_back(" ");
    }
    KeyEffect effect;
    effect.redraw = KeyEffect::Redraw::line;
    effect.line = row_;
    return effect;
}

KeyEffect EditorText::apply(int key) {
    KeyEffect effect;
    const auto refuse = [&effect] { effect.beep = true; };
    switch (key) {
    case key::backspace:
        modified_ = true;
        if (column_ == 0) {
            refuse();
            return effect;
        }
        --column_;
        return remove_at(column_);
    // Enter only moves the cursor to the start of the next row; it neither splits the line nor
    // shifts the rows below.
    case key::enter:
        modified_ = true;
        column_ = 0;
        if (row_ == last_row)
            refuse();
        else
            ++row_;
        return effect;
    case key::del:
        modified_ = true;
        return remove_at(column_);
    case key::alt_d:
        modified_ = true;
        // Rows below move up by one and the last becomes empty. On row 22 the moved range is
        // empty, so that row is just cleared. The cursor stays where it is.
        std::move(lines_.begin() + row_ + 1, lines_.end(), lines_.begin() + row_);
        lines_.back().clear();
        std::move(bytes_.begin() + row_ + 1, bytes_.end(), bytes_.begin() + row_);
        bytes_.back().clear();
        effect.redraw = KeyEffect::Redraw::area;
        return effect;
    case key::home:
        column_ = 0;
        return effect;
    case key::end:
        // A full line has its text end at 78, one past the last column the cursor may take.
        column_ = std::min(text_end(), last_column);
        return effect;
    case key::up:
        if (row_ == 0)
            refuse();
        else
            --row_;
        return effect;
    case key::down:
        if (row_ == last_row)
            refuse();
        else
            ++row_;
        return effect;
    case key::left:
        if (column_ == 0)
            refuse();
        else
            --column_;
        return effect;
    case key::right:
        if (column_ == last_column)
            refuse();
        else
            ++column_;
        return effect;
    case key::ins:
        insert_ = !insert_;
        effect.redraw = KeyEffect::Redraw::shape;
        return effect;
    default:
        break;
    }
    // A key of 80h-FFh is the code page 437 byte of the character typed, which
    // both encodings hold.
    if ((key >= 1 && key <= 126 && key != key::escape) || (key >= 128 && key <= 255)) {
        // Control codes that no case above took are typed as characters too.
        const auto cell = static_cast<uint8_t>(key);
        return type(cell, comment_text::character_bytes(cell, encoding_));
    }
    if (key::is_unicode(key)) {
        // A character code page 437 lacks: UTF-8 keeps it behind the cell that
        // stands in for it; a code page 437 comment cannot hold it at all.
        const char32_t c = key::code_point(key);
        if (encoding_ == Encoding::utf8) return type(comment_text::cell_of(c), pc::utf8_of(c));
        refuse();
        effect.refused = c;
    }
    return effect;
}
