// Every message fits the way the shell uses it: its printf directives take
// exactly the arguments its callers pass, and its text fits the box, row or
// column it is shown in.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "pictra/message_ids.h"
#include "tests/support/data_sources.h"
#include "uilib/message_format.h"

namespace data_test {
namespace {

enum class Arg { integer, character, real, string };

// Arguments each formatted message is given by its callers.
const std::map<int, std::vector<Arg>>& formatted_messages() {
    static const std::map<int, std::vector<Arg>> table = {
        {msg::title, {Arg::real}},                                     // title: the version 3.1
        {msg::status_drive_root, {Arg::character}},                    // location in a root directory: drive letter
        {msg::status_drive_directory, {Arg::character, Arg::string}},  // location: drive letter, directory
        {msg::status_page, {Arg::integer, Arg::integer}},              // page counter: page, page count
        {msg::not_a_picture, {Arg::string}},                           // refusal: cursor name
        {msg::about_version, {Arg::real, Arg::string}},                // about: version, build date
        {msg::about_copyright, {Arg::string}},                         // about: the product's years
        {msg::cannot_hold_comment, {Arg::string}},                     // new-comment offer: picture path
        {msg::cannot_open, {Arg::string}},                             // open failure: path
        {msg::not_a_jpeg, {Arg::string}},                              // not a JPEG: path
        {msg::write_needs_jpeg, {Arg::string}},                        // W on a GIF: cursor name
        {msg::shortened_save_loss, {Arg::integer, Arg::integer}},  // shortened save: characters lost, characters stored
        {msg::changed_meanwhile, {Arg::string}},                   // picture changed meanwhile: name
        {msg::kept_old_file, {Arg::string}},                       // kept copy: host path
        {msg::cut_short_copy_of, {Arg::string}},                   // leftover copy: the original's host path
        {msg::cut_short_copy_kept, {Arg::string}},                 // leftover copy: its host path
        {msg::not_in_code_page, {Arg::string}},                    // editor refusal: code point as U+XXXX
        {msg::cannot_delete, {Arg::string}},                       // not deleted: the file's DOS path
        {msg::drive_gone, {Arg::character}},                       // drive gone: its letter
        {msg::drive_unmounted, {Arg::string}},                     // drive gone: its mount point
        {msg::drive_directory_missing, {Arg::string}},             // drive gone: its host directory
        {msg::viewer_complaint, {Arg::string}},                    // viewer complaint: the picture's path
        {msg::rename_refused, {Arg::string}},                             // R refused: the host name
        {msg::save_cut_short, {Arg::string}},                      // settled rewrite: the picture's host path
        {msg::import_changed_characters, {Arg::integer}},          // import: characters that became the square
    };
    return table;
}

// The conversions of a format in order, read independently of the formatter;
// nullopt for a directive that no caller's argument can satisfy.
std::vector<std::optional<Arg>> conversions(const std::string& format) {
    std::vector<std::optional<Arg>> found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0").find(format[j]) != std::string::npos) ++j;
        while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) ++j;
        }
        std::string length;
        while (j < format.size() && std::string("hlL").find(format[j]) != std::string::npos) length += format[j++];
        const char c = j < format.size() ? format[j] : '\0';
        i = j;
        if (c == '%' && length.empty()) continue;
        if (std::string("diuxXo").find(c) != std::string::npos && c != '\0' && length.empty())
            found.push_back(Arg::integer);
        else if (c == 'c' && length.empty())
            found.push_back(Arg::character);
        else if (std::string("feEgG").find(c) != std::string::npos && c != '\0' && (length.empty() || length == "l"))
            found.push_back(Arg::real);
        else if (c == 's' && length.empty())
            found.push_back(Arg::string);
        else
            found.push_back(std::nullopt);
    }
    return found;
}

TEST(MessageDirectives, MatchTheArgumentsOfEveryCaller) {
    const auto& texts = built_messages();
    ASSERT_EQ(texts.size(), static_cast<size_t>(kMessageCount));
    for (int n = 0; n < kMessageCount; ++n) {
        const auto it = formatted_messages().find(n);
        const auto found = conversions(texts[n]);
        if (it == formatted_messages().end()) {
            // Shown as stored, so even "%%" would show both percent signs.
            EXPECT_EQ(texts[n].find('%'), std::string::npos) << "message " << n << " is shown unformatted";
            continue;
        }
        ASSERT_EQ(found.size(), it->second.size()) << "message " << n << ": " << texts[n];
        for (size_t k = 0; k < found.size(); ++k) {
            ASSERT_TRUE(found[k].has_value()) << "message " << n << " directive " << k;
            EXPECT_EQ(*found[k], it->second[k]) << "message " << n << " directive " << k;
        }
    }
}

// A message as its callers format it, with the longest arguments they pass:
// names of 12 characters, shell paths of 14, 26 pages, a 63-character directory.
std::string formatted(int n) {
    const std::string& t = built_messages().at(static_cast<size_t>(n));
    switch (n) {
    case msg::title: return format_text(t, {3.1});
    case msg::status_drive_root: return format_text(t, {'C'});
    case msg::status_drive_directory: return format_text(t, {'C', std::string(63, 'D')});
    case msg::status_page: return format_text(t, {26, 26});
    case msg::not_a_picture: return format_text(t, {"ABCDEFGH.GIF"});
    case msg::about_version: return format_text(t, {3.1, "May 10 1997"});
    case msg::about_copyright: return format_text(t, {"1994-1997"});
    case msg::cannot_hold_comment: return format_text(t, {"C:ABCDEFGH.GIF"});
    case msg::cannot_open: return format_text(t, {"ABCDEFGH.GIF"});
    case msg::not_a_jpeg: return format_text(t, {"C:ABCDEFGH.JPG"});
    case msg::write_needs_jpeg: return format_text(t, {"ABCDEFGH.GIF"});
    case msg::shortened_save_loss: return format_text(t, {65535, 65535});
    case msg::changed_meanwhile: return format_text(t, {"ABCDEFGH.GIF"});
    case msg::not_in_code_page: return format_text(t, {"U+10FFFF"});
    case msg::drive_gone: return format_text(t, {'Z'});
    case msg::import_changed_characters: return format_text(t, {1794});
    // Host paths are cut from their front to what the notice line leaves.
    case msg::kept_old_file:
    case msg::cut_short_copy_of:
    case msg::cut_short_copy_kept:
    case msg::cannot_delete:
    case msg::drive_unmounted:
    case msg::drive_directory_missing:
    case msg::viewer_complaint:
    case msg::rename_refused:
    case msg::save_cut_short: {
        const size_t room = 74 - format_text(t, {""}).size();
        return format_text(t, {std::string(room, 'p')});
    }
    default: return t;
    }
}

TEST(MessageDirectives, FormattingLeavesNoDirectiveUnapplied) {
    for (const auto& [n, kinds] : formatted_messages()) {
        const std::string out = formatted(n);
        EXPECT_EQ(out.find('%'), std::string::npos) << "message " << n << " formatted: " << out;
    }
    EXPECT_NE(format_text(built_messages()[msg::title], {3.1}).find("3.10"), std::string::npos)
        << "the version shows as 3.10";
    EXPECT_NE(format_text(built_messages()[msg::about_version], {3.1, "May 10 1997"}).find("3.10"), std::string::npos);
}

// Longest (and, where a box is sized by the text, shortest) length of each
// message, formatted, from the place it is shown in.
struct Room {
    int number;
    size_t min_length;
    size_t max_length;
    const char* place;
};

const Room kRooms[] = {
    {msg::title, 1, 78, "centred on the top frame row"},
    {msg::status_drive_root, 1, 30, "centred on the status row between the page counter and the arrows"},
    {msg::status_drive_directory, 1, 78, "centred on the status row, the directory cut to the room beside the counter"},
    {msg::status_page, 1, 20, "status row from column 4, left of the centred location"},
    {msg::drive_chooser_prompt, 1, 74, "drive chooser prompt box, (40 - L/2 - 2) to (40 - L/2 + L)"},
    {msg::not_a_picture, 1, 39, "directory notice (20,10)-(60,13)"},
    {msg::press_any_key, 1, 26, "from column 27 in boxes (25,10)-(53,13)"},
    {msg::about_version, 1, 36, "about box (21,10)-(58,14)"},
    {msg::about_copyright, 1, 36, "about box (21,10)-(58,14)"},
    {msg::quit_question, 1, 30, "quit box from column 18, before \"<Y>\" at 49"},
    {msg::colours_screen_background, 1, 42, "colour dialog (18,4)-(61,17)"},
    {msg::colours_change, 1, 42, "colour dialog"},
    {msg::colours_select_line, 1, 42, "colour dialog"},
    {msg::colours_finish, 1, 42, "colour dialog"},
    {msg::cannot_hold_comment, 1, 54, "new-comment offer box (12,10)-(67,13)"},
    {msg::new_comment_question, 48, 54, "new-comment offer; the box reaches \"<N>\" at 62-64 only when this is 48 or longer"},
    {msg::cannot_open, 1, 27, "centred in (25,10)-(53,13) with a picture name"},
    {msg::editor_key_line, 1, 78, "centred on the editor's bottom frame row"},
    {msg::not_in_code_page, 1, 78, "centred on the editor's bottom frame row, its %s at most U+10FFFF"},
    {msg::save_changed_comment_question, 1, 44, "save question (16,10)-(62,12)"},
    {msg::bottom_frame_keys, 1, 73, "centred on the bottom frame row and in a box (37 - L/2, 10)-(L/2 + 41, 12)"},
    {msg::delete_file_question, 52, 74, "delete question; \"<N>\" at 63-65 stays in its padding only when this is 52 or longer"},
    {msg::colours_popup_background, 1, 42, "colour dialog"},
    {msg::page_arrows, 14, 17, "page arrows from column 62, before column 79"},
    {msg::not_a_jpeg, 1, 74, "not-a-JPEG box, a blank inside its frame on each side"},
    {msg::write_needs_jpeg, 1, 39, "directory notice (20,10)-(60,13)"},
    {msg::writing_jpeg_comment, 1, 73, "box (37 - L/2, 11)-(41 + L/2, 13)"},
    {msg::pause_frame, 0, 26, "twice around message 15 on row 25"},
    {msg::no_comment, 1, 73, "box (37 - L/2, 10)-(41 + L/2, 13)"},
    {msg::taking_out_comment, 1, 73, "box (37 - L/2, 10)-(41 + L/2, 12)"},
    {msg::empty_comment, 1, 78, "a line of a comment"},
    {msg::rename_prompt, 1, 25, "rename box (26,10)-(52,13)"},
    {msg::sorting, 1, 15, "sort box (31,10)-(47,13)"},
    {msg::cannot_read_picture, 1, 27, "box (25,10)-(53,13)"},
    {msg::about_description, 1, 36, "about box"},
    {msg::delete_tagged_question, 57, 72, "batch delete box, L + 4 wide and centred, must reach \"<N>\" at 66-68"},
    {msg::deleting_tagged, 12, 74, "batch delete box L + 4 wide; names of 12 are shown in a field of L spaces"},
    {msg::editor_cannot_hold_comment, 1, 74, "notice box of the widest file notice, 74 with a blank on each side"},
    {msg::editor_cannot_hold_how, 1, 74, "notice box of the widest file notice, 74 with a blank on each side"},
    {msg::shortened_save_loss, 1, 76, "shortened-save question, box (d - 2, 10)-(81 - d, 13)"},
    {msg::shortened_save_question, 48, 54, "shortened-save question; \"<Y>\" at 53 and \"<N>\" at 62 in its padding"},
    {msg::changed_meanwhile, 1, 74, "notice box of the widest file notice, 74 with a blank on each side"},
    {msg::changed_meanwhile_not_saved, 1, 74, "notice box of the widest file notice, 74 with a blank on each side"},
    {msg::kept_old_file, 1, 74, "notice box line, 74 wide at most"},
    {msg::cut_short_copy_of, 1, 74, "notice box line"},
    {msg::cut_short_copy_kept, 1, 74, "notice box line"},
    {msg::image_tmp_kept, 1, 74, "notice box line"},
    {msg::converter_cannot_start, 1, 37, "start failure box (20,10)-(60,13), a blank inside its frame"},
    {msg::converter_not_found, 1, 37, "start failure box, row 12"},
    {msg::converter_damaged, 1, 37, "start failure box, row 12"},
    {msg::not_enough_memory, 1, 25, "start failure box, row 12; the batch view's box, L(15) + 4 wide"},
    {msg::please_wait, 1, 43, "conversion box (16,10)-(62,14), a blank inside its frame"},
    {msg::conversion_target_exists, 1, 74, "replace question, a box sized by its lines"},
    {msg::replace_it_question, 1, 64, "replace question's row with \"  <Y>  <N>\" after it"},
    {msg::yes_for_all, 1, 28, "replace question in a batch: \"<A> \", this, \"   <O> \" and message 85 on one row"},
    {msg::no_for_all, 1, 28, "same row"},
    {msg::cannot_delete, 1, 74, "notice box line"},
    {msg::drive_gone, 1, 74, "notice box line"},
    {msg::drive_unmounted, 1, 74, "notice box line"},
    {msg::drive_directory_missing, 1, 74, "notice box line"},
    {msg::viewer_complaint, 1, 74, "notice box line"},
    {msg::save_cut_short, 1, 74, "notice box line"},
    {msg::cut_short_put_back, 1, 74, "notice box line"},
    {msg::cut_short_finished, 1, 74, "notice box line"},
    {msg::cut_short_untouched, 1, 74, "notice box line"},
    {msg::cut_short_damaged, 1, 74, "notice box line"},
    {msg::import_changed_characters, 1, 74, "notice box line"},
    {msg::import_code_page_lacks, 1, 74, "notice box line"},
    {msg::rename_refused, 1, 74, "notice box line"},
    {msg::name_empty, 1, 74, "notice box line"},
    {msg::name_with_separator, 1, 74, "notice box line"},
    {msg::name_exists, 1, 74, "notice box line"},
    {msg::name_too_long, 1, 74, "notice box line"},
    {msg::name_bad_characters, 1, 74, "notice box line"},
};

TEST(MessageRoom, EveryMessageFitsWhereItIsShown) {
    for (const Room& room : kRooms) {
        const std::string out = formatted(room.number);
        EXPECT_GE(out.size(), room.min_length) << "message " << room.number << " in " << room.place << ": " << out;
        EXPECT_LE(out.size(), room.max_length) << "message " << room.number << " in " << room.place << ": " << out;
    }
    // The pause after a comment: message 48, message 15, message 48 centred on row 25.
    EXPECT_LE(2 * formatted(msg::pause_frame).size() + formatted(msg::press_any_key).size(), 78u);
    // The no-comment box is sized by message 50 and also holds message 15.
    EXPECT_GE(2 * (formatted(msg::no_comment).size() / 2) + 3, formatted(msg::press_any_key).size());
}

// Key bar: each description follows its label and must end before the next
// label column of its row (one blank left between), or before the frame.
struct KeyBarEntry {
    int message;
    int description_column;
    int next_label_column;
};

TEST(MessageRoom, KeyBarDescriptionsFitBetweenTheirLabels) {
    const KeyBarEntry entries[] = {
        {msg::key_bar_write_jpeg_comment, 4, 31},
        {msg::key_bar_convert, 32, 60},
        {msg::key_bar_edit_gif_comment, 61, 81},  // row 21: W, T, E
        {msg::key_bar_change_drive, 4, 31},
        {msg::key_bar_help, 33, 41},
        {msg::key_bar_quit, 44, 60},
        {msg::key_bar_view, 61, 81},
        {msg::key_bar_show_comment, 61, 81},  // row 22: C, F1, ESC, V
        {msg::key_bar_open, 8, 31},
        {msg::key_bar_open_view, 8, 31},
        {msg::key_bar_about, 32, 60},
        {msg::key_bar_picture_size, 61, 81},  // row 23: ENTER, I, S
        {msg::key_bar_print, 4, 31},
        {msg::key_bar_colours, 36, 60},
        {msg::key_bar_delete, 61, 81},  // row 24: P, ALT+C, D
    };
    for (const auto& e : entries) {
        const std::string& text = built_messages().at(static_cast<size_t>(e.message));
        const int last_column = e.description_column + static_cast<int>(text.size()) - 1;
        // The frame stands in column 80; elsewhere keep one blank before the next label.
        const int limit = e.next_label_column == 81 ? 79 : e.next_label_column - 2;
        EXPECT_LE(last_column, limit) << "message " << e.message << ": \"" << text << "\"";
        EXPECT_FALSE(text.empty());
    }
}

int centred_start(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2; }

// Text of a centred message under the cells where its caller draws a label.
std::string under(int message, int column, size_t width) {
    const std::string& text = built_messages().at(static_cast<size_t>(message));
    const int index = column - centred_start(text);
    if (index < 0 || static_cast<size_t>(index) >= text.size()) return std::string(width, ' ');
    std::string cells = text.substr(static_cast<size_t>(index), width);
    cells.resize(width, ' ');  // past the text's end the box interior is blank
    return cells;
}

struct Label {
    int message;
    int column;
    std::string label;  // what the caller draws over the message, or blanks
    std::string expected;
};

TEST(MessageLayout, LabelsDrawnOverCentredMessagesLandOnTheirPlace) {
    const Label labels[] = {
        // Colour dialog: the label is part of the instruction and redrawn in white.
        {msg::colours_popup_background, 26, "<Alt+B>", "<Alt+B>"},
        {msg::colours_screen_background, 28, "<B>", "<B>"},
        {msg::colours_change, 33, "<C>", "<C>"},
        {msg::colours_finish, 32, "<ENTER>", "<ENTER>"},
        // Y/N questions leave blanks where the caller draws the answers.
        {msg::new_comment_question, 53, "<Y>", "   "},
        {msg::new_comment_question, 62, "<N>", "   "},
        {msg::save_changed_comment_question, 48, "<Y>", "   "},
        {msg::save_changed_comment_question, 57, "<N>", "   "},
        {msg::delete_file_question, 55, "<Y>", "   "},
        {msg::delete_file_question, 64, "<N>", "   "},
        {msg::delete_tagged_question, 60, "<Y>", "   "},
        {msg::delete_tagged_question, 66, "<N>", "   "},
    };
    for (const auto& l : labels)
        EXPECT_EQ(under(l.message, l.column, l.label.size()), l.expected)
            << "message " << l.message << " under " << l.label << " at column " << l.column;
}

TEST(MessageLayout, YesNoQuestionsKeepAGapBeforeTheAnswers) {
    // The question's last visible character stands at least two cells before "<Y>".
    const struct {
        int message;
        int start;
        int yes_column;
    } questions[] = {
        {msg::quit_question, 18, 49},
        {msg::new_comment_question, centred_start(built_messages()[msg::new_comment_question]), 53},
        {msg::save_changed_comment_question, centred_start(built_messages()[msg::save_changed_comment_question]), 48},
        {msg::delete_file_question, centred_start(built_messages()[msg::delete_file_question]), 55},
        {msg::delete_tagged_question, centred_start(built_messages()[msg::delete_tagged_question]), 60},
    };
    for (const auto& q : questions) {
        const std::string& text = built_messages().at(static_cast<size_t>(q.message));
        const size_t last = text.find_last_not_of(' ');
        ASSERT_NE(last, std::string::npos) << "message " << q.message;
        EXPECT_LE(q.start + static_cast<int>(last), q.yes_column - 2) << "message " << q.message;
    }
}

TEST(MessageLayout, BoxesSizedByAQuestionReachItsAnswers) {
    // Batch delete: draw_box(-1, -1, L + 4, 3): "<N>" at 66-68 must lie inside, and
    // the question inside its frame.
    const int w67 = static_cast<int>(built_messages()[msg::delete_tagged_question].size()) + 4;
    const int x1 = (80 - w67) / 2;
    EXPECT_GE(x1 + w67 - 2, 68);
    EXPECT_LE(x1 + 1, centred_start(built_messages()[msg::delete_tagged_question]));
    // Single delete: box (38 - h, 10)-(h + 41, 13) with h = L/2, "<N>" at 64-66.
    EXPECT_GE(static_cast<int>(built_messages()[msg::delete_file_question].size()) / 2 + 41 - 1, 66);
    // New-comment offers: box right edge 42 + h (edit) or 81 - d (copy), "<N>" at 62-64.
    const int l24 = static_cast<int>(built_messages()[msg::new_comment_question].size());
    EXPECT_GE(42 + l24 / 2 - 1, 64);
    EXPECT_GE(81 - (80 - l24) / 2 - 1, 64);
}

TEST(MessageLayout, PageArrowsSitOnTheirClickRegions) {
    const std::string& arrows = built_messages()[msg::page_arrows];
    // Main screen: text from column 62, clicks on columns 63-67 and 71-75.
    EXPECT_EQ(arrows.substr(63 - 62, 5), "PgUp>");
    EXPECT_EQ(arrows.substr(71 - 62, 5), "PgDn>");
}

TEST(MessageLayout, OptionLinesLeaveTheirAnswerColumnInsideTheBox) {
    size_t longest = 0;
    for (int n : {msg::option_enter_views, msg::option_fade_in, msg::option_slide_seconds})
        longest = std::max(longest, built_messages().at(static_cast<size_t>(n)).size());
    const int l = static_cast<int>(longest);
    const int box_left = (80 - (l + 6)) / 2;
    const int box_right = box_left + l + 5;
    const int a = (78 - l) / 2;
    const int b = a + l + 1;
    EXPECT_GT(a, box_left);
    EXPECT_LT(b, box_right);
}

}  // namespace
}  // namespace data_test
