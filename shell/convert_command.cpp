/*
 * Converts the picture under the cursor to the other format, between a saved and a restored
 * screen; a name whose extension is not .GIF is treated as a JPEG.
 */
#include <string>

#include "shell/commands.h"
#include "shell/conversions.h"
#include "shell/shell.h"

void convert_command(Shell& shell) {
    save_screen(shell);
    const std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    const std::string path = file_path(shell, name);
    if (extension_of(name) == ".GIF")
        convert_gif_to_jpeg(shell, path);
    else
        convert_jpeg_to_gif_beside(shell, path);
    restore_screen(shell);
    // The new file is listed.
    shell.redraw = true;
}
