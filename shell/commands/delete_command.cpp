#include "shell/panel/host_names.h"
#include "shell/commands/delete_command.h"

#include <string>

#include "pictra/message_ids.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "shell/commands/batch_delete.h"
#include "shell/commands/commands.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "shell/panel/tagging.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/textui.h"

void delete_command(Shell& shell) {
    if (shell.tag_mode) {
        delete_tagged_files(shell);
        return;
    }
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
    // A host path can be longer than any DOS path; the box stays on the screen.
    const std::string shown = cut_from_front(shown_path(full_path), widest_box_line);
    const auto box = box_sides_for({question.size(), shown.size()});
    draw_box(box.left, 10, box.right, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, question, c.popup_color, c.popup_background);
    put_text_at(-1, 12, shown, c.popup_color, c.popup_background);
    // The marks go into the question's padding, which ends in column 65.
    put_text_at(54, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(63, 11, "<N>", c.popup_highlight, c.popup_background);
    const ClickRegion answers[] = {{53, 55, 10, 10, 'Y'}, {62, 64, 10, 10, 'N'}};
    // One key answers: F1 shows the page on deleting and counts as a no.
    if (ask_yes_no({.answers = answers,
                    .help = HelpPage{help_topic::delete_file, color::raised, c.popup_background, c.popup_highlight},
                    .any_key_answers = true})) {
        if (const int error = pc::dos::remove_file(file_path(shell, name)); error != 0) {
            // The question goes first: the notice names the file in its place.
            restore_screen(shell);
            not_deleted_notice(full_path, error);
        }
        shell.redraw = true;
    }
    restore_screen(shell);
}
