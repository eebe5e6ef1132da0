/*
 * Saves a picture's bytes under one fixed path and later writes them back over the picture. Both
 * directions stream through copy_rest and show a notice before returning false. Since the path is
 * shared, a second backup overwrites the first, so a restore has to come before the next
 * make_file_backup.
 */
#include "shell/file_backup.h"

#include <cerrno>

#include "platform/dos.h"
#include "shell/file_copy.h"
#include "shell/file_error_notice.h"
#include "shell/file_rebuild.h"
#include "shell/path_text.h"
#include "shell/shell.h"
#include "uilib/message_format.h"

std::string file_backup_path(const Shell& shell) { return shell.program_dir + "IMAGE.TMP"; }

bool make_file_backup(Shell& shell, const std::string& path) {
    const std::string backup = file_backup_path(shell);
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        file_error_notice(format_text("Error opening %s", {path_without_drive(path)}), picture.error());
        return false;
    }
    pc::dos::File copy = pc::dos::File::open(backup, "wb");
    if (!copy) {
        file_error_notice(format_text("Error writing %s", {backup}), copy.error());
        return false;
    }
    int error = 0;
    bool ok = copy_rest(picture, copy, error);
    // The copy is closed even after a failed write, before it is removed. A failing close counts
    // as a write error, but an earlier error number is kept, and EIO stands in when there is none.
    if (!copy.close() && ok) {
        ok = false;
        error = copy.error() != 0 ? copy.error() : EIO;
    }
    if (!ok) {
        pc::dos::remove_file(backup);
        file_error_notice(format_text("Error writing %s", {backup}), error);
    }
    return ok;
}

bool restore_file_backup(Shell& shell, const std::string& path) {
    const std::string backup = file_backup_path(shell);
    pc::dos::File copy = pc::dos::File::open(backup, "rb");
    if (!copy) {
        file_error_notice(format_text("Error opening %s", {backup}), copy.error());
        return false;
    }
    FileRebuild rebuild(path);
    int error = 0;
    if (rebuild.is_open() && !copy_rest(copy, rebuild.out(), error)) rebuild.fail(error);
    if (!rebuild.commit()) {
        failed_rebuild_notice(rebuild, path_without_drive(path));
        return false;
    }
    return true;
}
