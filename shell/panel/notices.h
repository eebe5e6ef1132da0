#pragma once
// The notices of the shell: on pictures, on file operations that failed and on
// the copies of pictures kept for the user, and the paths as they show them.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "uilib/textui.h"

struct Shell;

// msg::cannot_read_picture in a pop-up box: the picture's first bytes cannot be
// read.
void unreadable_picture_notice(Shell& shell);

// The three boxes that offer a new comment, by the command and case they serve.
enum class CommentOffer {
    show_not_gif89a,  // Enter and copies on a picture that is not GIF89a
    edit_not_gif89a,  // E on a picture that is not GIF89a
    edit_no_comment,  // E on a GIF89a without a comment
    print_not_gif89a,  // the print choices of P on a picture that is not GIF89a
};
// Draws the offer with first_line above msg::new_comment_question and waits for
// Y or N; true on Y.
bool offer_new_comment(Shell& shell, CommentOffer offer, std::string_view first_line);

// The two-line question box (x1, 10)-(x2, 13) in the pop-up colours: first_line
// and second_message centred on rows 11 and 12, "<Y>" and "<N>" at columns 53 and
// 62 of row 12. Returns the click regions of the two answers.
std::array<ClickRegion, 2> draw_two_line_question(const Shell& shell, int x1, int x2, std::string_view first_line,
                                                  int second_message);

// msg::no_comment in a pop-up box: the picture holds no comment; waits for a key.
void no_comment_notice(const Shell& shell);

// "NAME already exists" over msg::press_any_key, yellow on black: the text file
// a comment would be copied into is there already; waits for a key.
void target_exists_notice(const std::string& name);

// A failure on the text file a comment is copied into: headline over the
// system's text for error and msg::press_any_key, yellow on black; the covered
// cells come back after a key.
void target_error_notice(std::string_view headline, int error);

// The notice all three JPEG operations give for a file that is not a JPEG.

// msg::not_a_jpeg with the path, in the pop-up colours, sized by the longer of its
// two lines; waits for a key.
void not_a_jpeg_notice(const Shell& shell, const std::string& path);

// The yellow-on-black notice of a file operation that failed: a line naming the
// file, the system's text for the error below it, and the key prompt.

// The C library's text for an error number, without a line end.
std::string system_error_text(int error);
// Waits for a key; the screen under the box is put back afterwards.
void file_error_notice(std::string_view line, std::string_view reason);
void file_error_notice(std::string_view line, int error);

// The box both notices use: (x1, 10)-(x2, 14) in yellow on black, line over
// reason over msg::press_any_key, centred; the covered cells come back after a
// key.
void reason_notice(int x1, int x2, std::string_view line, std::string_view reason);

// msg::cannot_delete with the file's DOS path over the system's text for error:
// a file D could not delete; waits for a key.
void not_deleted_notice(const std::string& path, int error);

// msg::drive_gone over the reason when the shell's drive is gone (its volume
// unmounted, its host directory missing), so that its empty panel does not pass
// for an empty directory; waits for a key. Nothing when the drive is there.
void gone_drive_notice(const Shell& shell);

// msg::viewer_complaint with the picture's DOS path over the first line of what
// the viewer wrote to its error stream (its complaint, as the text screen shows
// it): the viewer could not show the picture and its own words went with its
// screen. Nothing when it wrote nothing; waits for a key.
void viewer_complaint_notice(const std::string& path, std::string_view complaint);

// Notices of the copies of pictures that are kept for the user: the one a failed
// save left, and the ones earlier runs left that the start could not put back
// (settle_interrupted_saves), told at start-up. Nothing they name is removed or
// overwritten here.

// "The file as it was is kept in PATH" (msg::kept_old_file) with the host path
// of the copy; waits for a key.
void kept_copy_notice(const std::string& copy);
// A message whose one string argument is a path, the path cut from its front so
// that the whole line fits a notice box.
std::string with_path(int message, const std::string& path);
// At start-up, once the panel is up: a notice for each copy a cut-short save
// left (msg::cut_short_copy_of and msg::cut_short_copy_kept) and for an IMAGE.TMP
// in the program directory (msg::image_tmp_kept), each waiting for a key. The
// panel is listed first only when there is something to tell.
void leftover_copy_notices(Shell& shell);

// The frame columns of the narrowest box in which texts of these lengths, each
// centred, keep a blank between them and the frame on either side. Lines of 74,
// the longest a box on the screen can hold so, make it span columns 1-78; longer
// ones count as 74 and must be cut by the caller.
struct BoxSides {
    int left, right;
};
constexpr size_t widest_box_line = 74;
BoxSides box_sides_for(std::initializer_list<size_t> lengths);

// Shell paths ("C:NAME.GIF") as the notices show them.

// The path from its third character when it starts with a drive letter and ':'.
inline std::string path_without_drive(std::string_view path) {
    return std::string(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
}

// The text with its ASCII letters upper-cased, as DOS shows names.
inline std::string upper_ascii(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// A text of at most width characters: a longer one keeps its end, the part that
// names the file, behind "...".
inline std::string cut_from_front(std::string_view text, size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width <= 3) return std::string(text.substr(text.size() - width));
    return "..." + std::string(text.substr(text.size() - (width - 3)));
}
