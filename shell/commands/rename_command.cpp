#include "shell/commands/rename_command.h"

#include <string>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "shell/commands/commands.h"
#include "shell/panel/file_panel.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

constexpr int name_field_length = 8;

// The characters of a new base name: a name's own, without the extension's dot
// and the drive's colon.
std::string base_name_chars() {
    std::string allowed(valid_name_chars);
    std::erase(allowed, '.');
    std::erase(allowed, ':');
    return allowed;
}

}  // namespace

void rename_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    draw_box(26, 10, 52, 13, color::white, color::black, 1);
    put_message_at(-1, 11, msg::rename_prompt, color::yellow, color::black);
    put_text_at(28, 12, std::string(name_field_length, '_'), color::white, color::black);
    std::string text = name.substr(0, name.find('.'));
    hide_cursor(0);
    pc::goto_xy(28, 12);
    // An extended key the field does not handle ends it as Enter does.
    edit_line(text, name_field_length, base_name_chars(), color::white, color::black);
    if (text != "\x1b") {
        std::string drive(1, shell.current_drive);
        pc::dos::rename_file(drive + ":" + name, drive + ":" + text + extension_of(name));
    }
    hide_cursor(1);
    restore_screen(shell);
    shell.redraw = true;
}
