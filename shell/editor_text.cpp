/*
 * Holds the comment editor's text as a fixed set of rows, each at most editor_line_width bytes,
 * with a cursor that may stand beyond a row's text. load spreads a stored comment over the rows
 * and records in fit_ how well it fitted, apply changes rows and cursor key by key, and comment
 * joins the rows again for saving. Each key yields a KeyEffect telling the caller what to redraw
 * and whether to beep.
 */
#include "shell/comment_editor.h"

#include <algorithm>

namespace {

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';
constexpr int last_column = editor_line_width - 1;
constexpr int last_row = editor_line_count - 1;

}  // namespace

// A row number out of range is ignored and a longer text is cut at the row width. Cursor,
// modified_ and fit_ stay as they were.
void EditorText::set_line(int n, std::string_view text) {
    if (n < 0 || n > last_row) return;
    lines_[static_cast<size_t>(n)] = std::string(text.substr(0, editor_line_width));
}

namespace {

// Line ends are not counted, so the totals in fit_ do not depend on how a text marks its lines.
size_t characters_of(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if (c != carriage_return && c != line_feed) ++n;
    return n;
}

}  // namespace

// Returns false when the rows run out before the text does. The text is taken up to its first NUL;
// the cursor and modified_ are not reset here.
bool EditorText::load(std::string_view text) {
    for (auto& l : lines_) l.clear();
    text = text.substr(0, text.find('\0'));
    fit_ = StoredFit{};
    fit_.characters = characters_of(text);
    size_t row = 0;
    size_t shown = 0;
    bool all = true;
    for (size_t i = 0; i < text.size() && all; ++i) {
        const char c = text[i];
        if (c == carriage_return || c == line_feed) {
            if (c == carriage_return && i + 1 < text.size() && text[i + 1] == line_feed) ++i;
            // A line end after the last row is harmless if the text stops there; with anything
            // behind it, the text did not fit.
            if (++row == lines_.size()) all = i + 1 == text.size();
            continue;
        }
        // Checked only when another character arrives, so a line that exactly fills its row and
        // then ends is not counted as split.
        if (lines_[row].size() == static_cast<size_t>(editor_line_width)) {
            fit_.split = true;
            if (++row == lines_.size()) {
                all = false;
                break;
            }
        }
        lines_[row].push_back(c);
        ++shown;
    }
    fit_.left_out = fit_.characters - shown;
    if (!all) fit_.split = true;
    return all;
}

// Call after load, which resets fit_. It widens the figures to a longer text of which load saw
// only a part: with 1000 characters loaded, 100 of them left out, a whole of 1500 gives 600 left
// out.
void EditorText::measure_against(std::string_view whole) {
    const size_t all = characters_of(whole);
    if (all <= fit_.characters) return;
    fit_.left_out += all - fit_.characters;
    fit_.characters = all;
}

// Works on a copy, so saving leaves the edited rows alone. Blank rows after the last one with text
// are dropped, those between are kept: rows "A", "", "B", "" give A, an empty line and B, with no
// line end after B.
std::string EditorText::comment(std::string_view empty_text) const {
    std::array<std::string, editor_line_count> saved = lines_;
    int last = -1;
    for (int n = 0; n < editor_line_count; ++n) {
        std::string& l = saved[static_cast<size_t>(n)];
        for (char& c : l)
            if (static_cast<uint8_t>(c) >= 0x80) c = ' ';
        l.erase(l.find_last_not_of(' ') + 1);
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

KeyEffect EditorText::type(uint8_t character) {
    modified_ = true;
    std::string& l = lines_[static_cast<size_t>(row_)];
    const auto at = static_cast<size_t>(column_);
    // The cursor may stand past the end of the text; the gap becomes spaces, which
    // a save drops again when nothing follows them.
    if (l.size() < at) l.resize(at, ' ');
    KeyEffect effect;
    if (insert_) {
        l.insert(at, 1, static_cast<char>(character));
        // Inserting into a full row pushes its last character off; nothing wraps to the next row.
        if (l.size() > static_cast<size_t>(editor_line_width)) l.resize(editor_line_width);
        effect.redraw = KeyEffect::Redraw::line;
    } else {
        if (at < l.size())
            l[at] = static_cast<char>(character);
        else
            l.push_back(static_cast<char>(character));
        effect.redraw = KeyEffect::Redraw::cell;
        effect.column = column_;
    }
    effect.line = row_;
    // The character is stored even here, but the cursor cannot advance, so the next one typed
    // lands on the same column.
    if (column_ == last_column)
        effect.beep = true;
    else
        ++column_;
    return effect;
}

// Shared by backspace, which steps the cursor back first, and delete. Setting modified_ is left to
// them.
KeyEffect EditorText::remove_at(int column) {
    std::string& l = lines_[static_cast<size_t>(row_)];
    const auto at = static_cast<size_t>(column);
    // Past the end of the text there is nothing to take away; the space that
    // keeps the freed cell blank on the screen is only needed after a removal.
    if (at < l.size()) {
        l.erase(at, 1);
        l.push_back(' ');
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
        // The rows below move up by one and the last is emptied, since its string was moved from.
        // On the last row the range is empty and the row is just cleared.
        std::move(lines_.begin() + row_ + 1, lines_.end(), lines_.begin() + row_);
        lines_.back().clear();
        effect.redraw = KeyEffect::Redraw::area;
        return effect;
    case key::home:
        column_ = 0;
        return effect;
    case key::end:
        // In a full row text_end is one past last_column, hence the limit.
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
    // The switch has taken the editing keys already, so what remains up to 126 is text. Escape and
    // codes outside both ranges return an empty effect.
    if (key >= 1 && key <= 126 && key != key::escape) return type(static_cast<uint8_t>(key));
    if (key >= 128 && key <= 254) refuse();
    return effect;
}
