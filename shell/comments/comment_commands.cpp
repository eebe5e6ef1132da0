// E and W: the comment commands on the picture under the cursor.
#include "shell/comments/comment_commands.h"

#include <string>

#include "pictra/message_ids.h"
#include "shell/commands/commands.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/textui.h"

// Both commands save the screen, refuse a directory, and then branch on the extension of the name
// under the cursor. E answers .JPG with a help page and hands every other file to the GIF editor.
void edit_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    const auto& c = shell.config;
    if (extension_of(name) == ".JPG")
        show_help(help_topic::jpeg_comments, color::raised, c.popup_background, c.popup_highlight);
    else
        edit_gif_comment(shell, file_path(shell, name));
    restore_screen(shell);
    hide_cursor(1);
}

// The test is E's, but the branches swap roles: .JPG goes to the writer, and any other extension
// gets only a notice naming the file.
void write_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    if (extension_of(name) == ".JPG")
        write_jpeg_comment(shell, file_path(shell, name), true);
    else
        directory_notice(shell, msg::write_needs_jpeg, name);
    restore_screen(shell);
}
