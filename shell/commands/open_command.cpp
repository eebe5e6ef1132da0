/*
 * Enter acts on the name under the cursor: a directory becomes the current one of the panel's
 * drive, and a file has its comment shown, by the GIF routine for .GIF and by the JPEG routine for
 * every other extension.
 */
#include "shell/commands/open_command.h"

#include <string>

#include "platform/dos/dos_drives.h"
#include "shell/commands/commands.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/jpeg_comment_show.h"
#include "shell/shell.h"
#include "uilib/textui.h"

namespace {

void enter_directory(Shell& shell, const std::string& name) {
    std::string current;
    // Drives count from 1 here: 'C' - 'A' + 1 is 3.
    pc::dos::current_directory(shell.current_drive - 'A' + 1, current);
    std::string target = std::string(1, shell.current_drive) + ":\\";
    // An empty current directory adds nothing, which avoids a doubled backslash: NEW gives C:\NEW,
    // or C:\PICS\NEW from PICS.
    if (!current.empty()) target += current + "\\";
    target += name;
    // A failure is not reported: the rebuilt panel shows where one is.
    pc::dos::change_directory(target);
    shell.page = 1;
    shell.redraw = true;
}

}  // namespace

void open_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (!name.empty()) {
        if (shell.cursor_is_directory) {
            enter_directory(shell, name);
        } else {
            std::string path = file_path(shell, name);
            int shown = extension_of(name) == ".GIF" ? copy_gif_comment(shell, path, true)
                                                     : copy_jpeg_comment(shell, path, true);
            if (shown != 0) comment_pause(shell);
        }
    }
    restore_screen(shell);
    hide_cursor(1);
}
