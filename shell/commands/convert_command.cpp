/*
 * Picks the conversion by extension and runs it on one picture or, in tag mode, on the tagged
 * files through for_each_tagged. During a batch, shell.conversion_batch carries the source paths,
 * the files made and a standing replace answer from file to file.
 */
#include "shell/commands/convert_command.h"

#include <string>

#include "platform/dos/dos_paths.h"
#include "shell/commands/commands.h"
#include "shell/commands/conversions.h"
#include "shell/shell.h"
#include "shell/panel/tagging.h"

void convert_command(Shell& shell) {
    save_screen(shell);
    if (shell.tag_mode) {
        ConversionBatch& batch = shell.conversion_batch.emplace();
        // Filled before the walk, so a yes for all given at the first file already leaves out the
        // sources still to come.
        for (const auto& tagged : shell.tagged_host_paths) batch.sources.insert(tagged.second);
        for_each_tagged(shell, shell.current_drive, convert_tagged_file);
        // The replace question offers its for-all answers while a batch is set; one left behind
        // would carry an old answer into a single conversion.
        shell.conversion_batch.reset();
        restore_screen(shell);
        shell.redraw = true;
        return;
    }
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

void convert_tagged_file(Shell& shell, char drive, const std::string& name) {
    const std::string path = std::string(1, drive) + ":" + name;
    // A tagged name whose file this batch has put there holds a conversion
    // already: converting it back would replace its own source.
    const auto host = pc::dos::host_path(path);
    if (shell.conversion_batch && host && shell.conversion_batch->made.contains(*host)) return;
    if (extension_of(name) == ".GIF")
        convert_gif_to_jpeg(shell, path);
    else
        convert_jpeg_to_gif_beside(shell, path);
}
