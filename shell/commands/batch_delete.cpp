#include "shell/panel/host_names.h"
#include "shell/commands/batch_delete.h"

#include <cerrno>
#include <string>

#include "pictra/message_ids.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "shell/commands/commands.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "shell/panel/tagging.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

bool confirm_batch_delete(Shell& shell) {
    const auto& c = shell.config;
    draw_box(-1, -1, message_length(msg::delete_tagged_question) + 4, 3, color::raised, c.popup_background, 2);
    put_message_at(-1, 12, msg::delete_tagged_question, c.popup_color, c.popup_background);
    // The marks go into the question's padding.
    put_text_at(60, 12, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(66, 12, "<N>", c.popup_highlight, c.popup_background);
    const ClickRegion answers[] = {{59, 61, 11, 11, 'Y'}, {65, 67, 11, 11, 'N'}};
    return ask_yes_no({.answers = answers, .any_key_answers = true});
}

void delete_tagged_file(Shell& shell, char drive, const std::string& name) {
    const auto& c = shell.config;
    put_text_at(-1, 12, std::string(static_cast<size_t>(message_length(msg::deleting_tagged)), ' '), c.popup_color,
                c.popup_background);
    const std::string path = std::string(1, drive) + ":" + name;
    const auto width = static_cast<size_t>(message_length(msg::deleting_tagged));
    put_text_at(-1, 12, cut_from_front(path_without_drive(shown_path(path)), width), c.popup_color, c.popup_background);
    const auto tagged = shell.tagged_host_paths.find(name);
    if (tagged == shell.tagged_host_paths.end()) return;
    // A name handed out again (an alias freed when its file went away) leads to
    // another file now.
    const auto now = pc::dos::host_path(path);
    if (!now || *now != tagged->second) return;
    // A file already gone is what was asked for; any other failure is told, and
    // the batch goes on with the next file once the notice has been read.
    const int error = pc::dos::remove_file(path);
    if (error != 0 && error != ENOENT) not_deleted_notice(path, error);
}

void draw_deleting_box(const Shell& shell) {
    const auto& c = shell.config;
    draw_box(-1, -1, message_length(msg::deleting_tagged) + 4, 4, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::deleting_tagged, c.popup_color, c.popup_background);
}

void delete_tagged_files(Shell& shell) {
    save_screen(shell);
    const bool confirmed = confirm_batch_delete(shell);
    restore_screen(shell);
    shell.redraw = true;
    if (!confirmed) return;
    draw_deleting_box(shell);
    for_each_tagged(shell, shell.current_drive, delete_tagged_file);
    restore_screen(shell);
}
