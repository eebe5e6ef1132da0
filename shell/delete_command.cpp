#include <string>

#include "pictra/message_ids.h"
#include "platform/dos/dos.h"
#include "shell/commands.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

// The widest text the question box can hold on the screen.
constexpr size_t widest_line = 74;

std::string fit_from_the_front(std::string text) {
    if (text.size() > widest_line) text = "..." + text.substr(text.size() - (widest_line - 3));
    return text;
}

}  // namespace

void delete_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    const auto& c = shell.config;
    std::string current;
    pc::dos::current_directory(shell.current_drive - 'A' + 1, current);
    std::string directory_path = current.empty() ? "\\" + name : current + "\\" + name;
    std::string full_path = std::string(1, shell.current_drive) + ":" +
                            (directory_path.front() == '\\' ? directory_path : "\\" + directory_path);
    std::string question = get_message(msg::delete_file_question);
    size_t half = question.size() < full_path.size() ? directory_path.size() / 2 : question.size() / 2;
    // A host path can be longer than any DOS path; the box stays on the screen.
    half = std::min(half, widest_line / 2);
    int h = static_cast<int>(half);
    draw_box(38 - h, 10, h + 41, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, question, c.popup_color, c.popup_background);
    put_text_at(-1, 12, fit_from_the_front(full_path), c.popup_color, c.popup_background);
    put_text_at(55, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(64, 11, "<N>", c.popup_highlight, c.popup_background);
    const ClickRegion answers[] = {{54, 56, 10, 10, 'Y'}, {63, 65, 10, 10, 'N'}};
    // One key answers: F1 shows the page on deleting and counts as a no.
    if (ask_yes_no({.answers = answers,
                    .help = HelpPage{3, color::raised, c.popup_background, c.popup_highlight},
                    .any_key_answers = true})) {
        pc::dos::remove_file(file_path(shell, name));
        shell.redraw = true;
    }
    restore_screen(shell);
}
