#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_temporary_file.h"
#include "shell/conversions.h"
#include "shell/notices.h"
#include "uilib/message_format.h"
#include "shell/commands.h"
#include "shell/picture_size.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

constexpr const char* viewer_program = "LUMAREX.TSK";

// Whether an OS/2 DOS box runs in a window: the outside probe iswindow.com says
// so by its exit status; a probe that cannot be started counts as no window.
int running_in_window() {
    auto result = pc::dos::exec_program("ISWINDOW.COM", {"ISWINDOW.COM"});
    return result.error == 0 ? result.status : 0;
}

pc::dos::ExecResult start_viewer(const Shell& shell, const std::string& picture) {
    std::vector<std::string> args{shell.program_dir + viewer_program, picture};
    if (shell.config.viewer_fade & 1) args.emplace_back("/fade");
    auto result = pc::dos::exec_program(args[0], args);
    if (result.error == 0) return result;
    args[0] = viewer_program;
    return pc::dos::exec_program(viewer_program, args);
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
        shown_gif = pc::dos::TemporaryFile(shell.program_dir);
        // Without its GIF, or without a converter to make it, there is nothing
        // to show: the viewer is not started on an empty file.
        if (!shown_gif.is_open()) {
            file_error_notice(format_text("Error opening %s", {path_without_drive(shell.program_dir)}), shown_gif.error());
            restore_screen(shell);
            hide_cursor(1);
            return;
        }
        shell.target_name = shown_gif.dos_path();
        picture = shell.target_name;
        if (!convert_jpeg_for_viewing(shell, path, picture)) {
            restore_screen(shell);
            hide_cursor(1);
            return;
        }
    } else {
        gif_dimensions(shell, path, &size);
    }
    if (shell.dos_version > 10.0f && running_in_window() != 0 && (size.width > 320 || size.height > 200)) {
        show_help(13, color::yellow, color::black, color::white);
    } else {
        auto result = start_viewer(shell, picture);
        if (result.error != 0) report_start_failure(result.error);
    }
    restore_screen(shell);
    hide_cursor(1);
}
