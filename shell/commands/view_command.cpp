#include "shell/commands/view_command.h"

#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_programs.h"
#include "platform/dos/dos_temporary_file.h"
#include "shell/commands/commands.h"
#include "shell/commands/conversions.h"
#include "shell/panel/notices.h"
#include "shell/commands/commands.h"
#include "uilib/help_screen.h"
#include "uilib/message_format.h"
#include "shell/commands/picture_size.h"
#include "shell/shell.h"
#include "shell/panel/tagging.h"
#include "uilib/colors.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

namespace {

constexpr const char* viewer_program = "LUMAREX.TSK";

// Whether an OS/2 DOS box runs in a window: the outside probe iswindow.com says
// so by its exit status; a probe that cannot be started counts as no window.
int running_in_window() {
    auto result = pc::dos::exec_program("ISWINDOW.COM", {"ISWINDOW.COM"});
    return result.error == 0 ? result.status : 0;
}

// The viewer from the program directory, else by its bare name (searched in the
// current directory and along the PATH), on the picture with the options.
pc::dos::ExecResult start_viewer(Shell& shell, const std::string& picture, const std::vector<std::string>& options) {
    std::vector<std::string> args{shell.program_dir + viewer_program, picture};
    args.insert(args.end(), options.begin(), options.end());
    auto result = pc::dos::exec_program(args[0], args);
    if (result.error != 0) {
        args[0] = viewer_program;
        result = pc::dos::exec_program(viewer_program, args);
    }
    if (result.interrupted || result.signal != 0) shell.child_interrupted = true;
    return result;
}

// The GIF a JPEG is shown through: unpackor writes it into shown_gif, a new
// temporary of the program directory, whose path becomes target_name. False
// when there is nothing to show (the temporary could not be made, or the
// converter could not be started).
bool gif_for_viewing(Shell& shell, const std::string& jpeg, pc::dos::TemporaryFile& shown_gif) {
    shown_gif = pc::dos::TemporaryFile(shell.program_dir);
    if (!shown_gif.is_open()) return false;
    shell.target_name = shown_gif.dos_path();
    return convert_jpeg_for_viewing(shell, jpeg, shell.target_name);
}

// A batch view whose viewer could not be started: one notice for the picture,
// centred, for the errors a user can mend.
void report_batch_start_failure(int error) {
    if (error != pc::dos::error_no_such_file && error != pc::dos::error_not_enough_memory) return;
    const std::string first = error == pc::dos::error_no_such_file ? format_text("%s not found", {viewer_program})
                                                                   : get_message(msg::not_enough_memory);
    draw_box(-1, -1, message_length(msg::press_any_key) + 4, 4, color::yellow, color::black, 1);
    put_text_at(-1, 11, first, color::yellow, color::black);
    put_message_at(-1, 12, msg::press_any_key, color::yellow, color::black);
    wait_key();
}

void report_start_failure(int error) {
    switch (error) {
        case pc::dos::error_no_such_file: {
            std::string text = format_text("%s not found", {viewer_program});
            yellow_notice(25, 53, (80 - static_cast<int>(text.size())) / 2, text);
            break;
        }
        case pc::dos::error_not_enough_memory:
            draw_box(22, 10, 57, 13, color::yellow, color::black, 1);
            put_text_at(24, 11, "Not enough memory to display GIF", color::yellow, color::black);
            put_message_at(27, 12, msg::press_any_key, color::yellow, color::black);
            wait_key();
            break;
        case pc::dos::error_not_a_program: {
            std::string text = format_text("%s corrupted", {viewer_program});
            yellow_notice(25, 53, (80 - static_cast<int>(text.size())) / 2, text);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void view_command(Shell& shell) {
    save_screen(shell);
    if (shell.tag_mode) {
        for_each_tagged(shell, shell.current_drive, view_tagged_file);
        shell.redraw = true;
        restore_screen(shell);
        hide_cursor(1);
        return;
    }
    std::string name = cursor_name(shell);
    if (name.empty()) {
        restore_screen(shell);
        return;
    }
    if (refused_on_directory(shell, name)) return;
    std::string path = file_path(shell, name);
    PictureSize size;
    // The viewer shows GIFs only: a JPEG is shown through a GIF the converter
    // makes in a temporary file of the program directory, gone when the
    // command ends, whatever ends it.
    pc::dos::TemporaryFile shown_gif;
    std::string picture = path;
    if (extension_of(name) == ".JPG") {
        jpeg_dimensions(shell, path, &size);
        // Without its GIF, or without a converter to make it, there is nothing
        // to show: the viewer is not started on an empty file.
        if (!gif_for_viewing(shell, path, shown_gif)) {
            if (!shown_gif.is_open())
                file_error_notice(format_text("Error opening %s", {path_without_drive(shell.program_dir)}),
                                  shown_gif.error());
            restore_screen(shell);
            hide_cursor(1);
            return;
        }
        picture = shell.target_name;
    } else {
        gif_dimensions(shell, path, &size);
    }
    if (shell.dos_version > 10.0f && running_in_window() != 0 && (size.width > 320 || size.height > 200)) {
        show_help(help_topic::too_large_for_window, color::yellow, color::black, color::white);
    } else {
        const std::vector<std::string> fade =
            shell.config.viewer_fade & 1 ? std::vector<std::string>{"/fade"} : std::vector<std::string>{};
        auto result = start_viewer(shell, picture, fade);
        if (result.error != 0) report_start_failure(result.error);
        // Told over the panel it was asked from, not the viewer's cleared screen.
        restore_screen(shell);
        viewer_complaint_notice(path, result.complaint);
    }
    restore_screen(shell);
    hide_cursor(1);
}

void view_tagged_file(Shell& shell, char drive, const std::string& name) {
    std::string picture = std::string(1, drive) + ":" + name;
    pc::dos::TemporaryFile shown_gif;
    if (extension_of(name) == ".JPG") {
        pc::set_attribute(color::attribute(color::black, shell.config.panel_background & 7));
        pc::clear_window();
        hide_cursor(1);
        if (!gif_for_viewing(shell, picture, shown_gif)) return;
        picture = shell.target_name;
    }
    // The slide show's delay instead of the fade, and no window test.
    const auto result = start_viewer(shell, picture, {shell.config.slide_delay.substr(0, 1)});
    if (result.error != 0) report_batch_start_failure(result.error);
    viewer_complaint_notice(std::string(1, drive) + ":" + name, result.complaint);
}
