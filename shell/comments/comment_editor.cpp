// The full-screen comment editor: its screen, the key loop, and what leaving does
// with the text and with the picture.
#include "shell/panel/host_names.h"
#include "shell/comments/comment_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/machine_profile.h"
#include "shell/comments/comment_store.h"
#include "shell/comments/editor_text.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "shell/comments/text_import.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/textui.h"

namespace {

constexpr int first_column = 2;  // screen column of a line's first byte
constexpr int first_row = 2;     // screen row of the first line shown

// Block in insert mode, underline when typing over.
constexpr uint8_t block_start = 0, underline_start = 6, shape_end = 7;

class EditorScreen {
public:
    EditorScreen(Shell& shell, const EditorText& text)
        : text_(text), background_(shell.config.panel_background), bottom_row_(last_screen_row()),
          shown_lines_(std::min(editor_line_count, bottom_row_ - first_row)) {}

    uint8_t text_attribute() const { return color::attribute(color::light_gray, background_); }

    void frame(const std::string& path) const {
        draw_box(1, 1, 80, bottom_row_, color::yellow, background_, 1);
        pc::set_foreground(color::light_gray);
        pc::set_background(background_);
        put_text_at(-1, 1, title(path), color::white, background_);
        put_message_at(-1, bottom_row_, msg::editor_key_line, color::white, background_);
    }

    void line(int n) const {
        if (shown(n)) put_text_at(first_column, row_of(n), text_.line(n), color::light_gray, background_);
    }

    void all_lines() const {
        for (int n = top_; n < top_ + shown_lines_; ++n) line(n);
    }

    void clear_area() const {
        pc::set_window(first_column, first_row, first_column + editor_line_width - 1, first_row + shown_lines_ - 1);
        pc::set_attribute(text_attribute());
        pc::clear_window();
        pc::set_whole_screen_window();
    }

    // Typing over writes the one byte in the console's current colours.
    void cell(int n, int column) const {
        if (!shown(n)) return;
        const std::string& l = text_.line(n);
        const auto at = static_cast<size_t>(column);
        const std::array<uint8_t, 2> pair{static_cast<uint8_t>(at < l.size() ? l[at] : ' '),
                                          pc::text_info().attribute};
        pc::write_cells(first_column + column, row_of(n), pair);
    }

    void cursor_shape() const { pc::write_cursor_shape(text_.insert() ? block_start : underline_start, shape_end); }

    // The cursor's line is always on the screen: a screen too short for every
    // line shows the lines around it, the area moving a line at a time.
    void place_cursor() {
        const int top = std::clamp(top_, text_.row() - shown_lines_ + 1, text_.row());
        if (top != top_) {
            top_ = top;
            clear_area();
            all_lines();
        }
        pc::goto_xy(first_column + text_.column(), row_of(text_.row()));
    }

    // A character the text cannot hold, named on the bottom frame row in place of
    // the key line until the next key, which then acts as ever: nothing typed
    // after it is swallowed by the notice.
    void refusal(char32_t character) {
        if (!refusal_shown_) pc::save_rect(1, bottom_row_, 80, bottom_row_, bottom_frame_);
        refusal_shown_ = true;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
        // The whole row inside the frame, so that nothing of the key line is left
        // beside the notice to be read as a part of it.
        constexpr auto width = static_cast<size_t>(editor_line_width);
        std::string notice = format_message(msg::not_in_code_page, {std::string(code)});
        notice.resize(std::min(notice.size(), width));
        notice.insert(0, (width - notice.size()) / 2, ' ');
        notice.resize(width, ' ');
        put_text_at(first_column, bottom_row_, notice, color::yellow, color::black);
    }
    void end_refusal() {
        if (refusal_shown_) pc::restore_rect(1, bottom_row_, 80, bottom_row_, bottom_frame_);
        refusal_shown_ = false;
    }

private:
    bool shown(int n) const { return n >= top_ && n < top_ + shown_lines_; }
    int row_of(int n) const { return first_row + n - top_; }

    // The path without its drive; a path longer than the top row keeps its end,
    // where the name is.
    static std::string title(const std::string& path) {
        std::string t = path_without_drive(shown_path(path));
        if (t.size() > editor_line_width) t.erase(0, t.size() - editor_line_width);
        return t;
    }

    const EditorText& text_;
    int background_;
    int bottom_row_;   // the frame's bottom row, which holds the key line
    int shown_lines_;  // all of them, but on a screen of 24 rows
    int top_ = 0;      // the first line shown
    bool refusal_shown_ = false;
    std::array<uint8_t, 80 * 2> bottom_frame_{};
};

// A comment keeps the encoding it has. A new one, and one of ASCII only (the
// same bytes in both), takes the one the machine's profile names, in which the
// characters the user adds are written.
comment_text::Encoding editing_encoding(std::string_view comment) {
    if (!comment_text::is_ascii(comment)) return comment_text::encoding_of(comment);
    return pc::machine_profile().comments_utf8 ? comment_text::Encoding::utf8 : comment_text::Encoding::cp437;
}

void show(EditorScreen& screen, const KeyEffect& effect) {
    switch (effect.redraw) {
    case KeyEffect::Redraw::cell:
        screen.cell(effect.line, effect.column);
        break;
    case KeyEffect::Redraw::line:
        screen.line(effect.line);
        break;
    case KeyEffect::Redraw::area:
        screen.clear_area();
        screen.all_lines();
        break;
    case KeyEffect::Redraw::shape:
        screen.cursor_shape();
        break;
    case KeyEffect::Redraw::none:
        break;
    }
    if (effect.refused) screen.refusal(effect.refused);
    if (effect.beep) pc::beep();
}

// The cursor as the editor found it, put back however the editor is left.
class CursorShapeKeeper {
public:
    CursorShapeKeeper() { pc::read_cursor_shape(pc::video_page(), start_, end_); }
    ~CursorShapeKeeper() { pc::write_cursor_shape(start_, end_); }
    CursorShapeKeeper(const CursorShapeKeeper&) = delete;
    CursorShapeKeeper& operator=(const CursorShapeKeeper&) = delete;

private:
    uint8_t start_ = 0;
    uint8_t end_ = 0;
};

struct Session {
    Shell& shell;
    const std::string& path;
    EditorTarget target;
    const GifCommentExtension* replacing;
    std::array<uint8_t, 4000> entry_screen{};

    void put_screen_back() const { pc::restore_rect(1, 1, 80, 25, entry_screen); }

    // The edited comment must still be the picture's: another program may have
    // changed the picture while the editor was open, and its change stays.
    bool picture_still_holds_it() const {
        const auto now = current_gif_comment_extension(path);
        if (now && now->start == replacing->start && now->end == replacing->end && now->text == replacing->text)
            return true;
        file_error_notice(format_message(msg::changed_meanwhile, {path_without_drive(path)}),
                          get_message(msg::changed_meanwhile_not_saved));
        return false;
    }

    // Saved (true), or nothing when the editor goes on: the user declined to
    // lose what did not fit, or the save failed after its notice.
    std::optional<bool> save(const EditorText& text) const {
        const StoredFit& fit = text.stored_fit();
        if (fit.left_out > 0 && confirm_shortened_save(shell, fit.left_out, fit.characters) != 'Y')
            return std::nullopt;
        const std::string comment = text.comment(get_message(msg::empty_comment));
        if (target == EditorTarget::gif) {
            bool written = false;
            if (!replacing)
                written = write_gif_comment(shell, path, comment);
            else if (picture_still_holds_it())
                written = replace_gif_comment(shell, path, *replacing, comment);
            if (!written) return std::nullopt;
            put_screen_back();
            return true;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(comment.data());
        if (!fill_comment_store(shell, std::span(bytes, comment.size()))) {
            comment_store_failure_notice(shell);
            return false;
        }
        return true;
    }

    // The picture on disk was never changed: there is nothing to put back.
    bool leave_without_saving() const {
        put_screen_back();
        return false;
    }
};

}  // namespace

bool comment_editor(Shell& shell, const std::string& path, EditorTarget target, bool start_from_store,
                    const GifCommentExtension* replacing) {
    Session session{shell, path, target, target == EditorTarget::gif ? replacing : nullptr};
    pc::save_rect(1, 1, 80, 25, session.entry_screen);
    CursorShapeKeeper cursor_kept;

    EditorText text;
    EditorScreen screen(shell, text);
    screen.frame(path);
    hide_cursor(0);
    screen.cursor_shape();
    const std::string stored = start_from_store ? comment_store_text(shell) : std::string();
    // The picture's whole comment decides, not the part of it the store holds.
    const std::string_view whole =
        session.replacing ? std::string_view(reinterpret_cast<const char*>(session.replacing->text.data()),
                                             session.replacing->text.size())
                          : std::string_view(stored);
    text.set_encoding(editing_encoding(whole));
    if (start_from_store) {
        text.set_modified();
        text.load(stored);
        if (session.replacing) text.measure_against(whole);
        screen.all_lines();
        // Said before any key, so that nobody edits a part believing it whole.
        if (!text.stored_fit().fits())
            file_error_notice(get_message(msg::editor_cannot_hold_comment), get_message(msg::editor_cannot_hold_how));
    }

    for (;;) {
        screen.place_cursor();
        const int key = wait_key();
        screen.end_refusal();
        switch (key) {
        case key::escape:
            if ((text.modified() ? confirm_save(shell) : 'N') != 'Y') return session.leave_without_saving();
            if (const auto saved = session.save(text)) return *saved;
            break;
        case key::alt_q:
            if (const auto saved = session.save(text)) return *saved;
            break;
        case key::alt_i:
            text.set_modified();
            import_text_file(shell, text, path);
            // Lines shorter than before leave nothing of their old text behind.
            screen.clear_area();
            screen.all_lines();
            pc::set_attribute(screen.text_attribute());
            break;
        case key::f1: {
            const auto& c = shell.config;
            show_help(help_topic::comment_editor, color::raised, c.popup_background, c.popup_highlight);
            pc::set_attribute(screen.text_attribute());
            break;
        }
        default:
            show(screen, text.apply(key));
            break;
        }
    }
}

// The questions on saving or leaving the comment editor.

int confirm_save(Shell& shell) {
    const auto& c = shell.config;
    // The centred question starts in column 18; a blank stays between it and the frame.
    constexpr int x1 = 16, x2 = 62;
    std::array<uint8_t, (x2 - x1 + 1) * 3 * 2> saved{};
    pc::save_rect(x1, 10, x2, 12, saved);
    draw_box(x1, 10, x2, 12, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::save_changed_comment_question, c.popup_color, c.popup_background);
    put_text_at(48, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(57, 11, "<N>", c.popup_highlight, c.popup_background);
    const ClickRegion answers[] = {{47, 49, 10, 10, 'Y'}, {56, 58, 10, 10, 'N'}};
    // Only the two answers end a question of the editor; there is no help page for it.
    const int key = ask_yes_no({answers}) ? 'Y' : 'N';
    pc::restore_rect(x1, 10, x2, 12, saved);
    return key;
}

int confirm_shortened_save(Shell& shell, size_t lost, size_t stored) {
    const std::string first =
        format_message(msg::shortened_save_loss, {static_cast<long>(lost), static_cast<long>(stored)});
    const int widest = std::max(static_cast<int>(first.size()), message_length(msg::shortened_save_question));
    const int d = std::max(3, (80 - widest) / 2);
    const int x1 = d - 2, x2 = std::min(80, 81 - d);
    std::vector<uint8_t> saved(static_cast<size_t>((x2 - x1 + 1) * 4 * 2));
    pc::save_rect(x1, 10, x2, 13, saved);
    const auto answers = draw_two_line_question(shell, x1, x2, first, msg::shortened_save_question);
    const int key = ask_yes_no({answers}) ? 'Y' : 'N';
    pc::restore_rect(x1, 10, x2, 13, saved);
    return key;
}
