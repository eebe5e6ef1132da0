#pragma once
// IMAGE.TMP in the program directory: an exact copy of a picture taken before its
// comment is taken out for editing, put back when the editor is left without
// saving. edit_gif_comment deletes it when the editor has returned.
#include <string>

struct Shell;

// The backup's DOS path.
std::string file_backup_path(const Shell& shell);
// Copies the picture at path to IMAGE.TMP. False, after a notice and with no
// IMAGE.TMP left behind, when the copy could not be made.
bool make_file_backup(Shell& shell, const std::string& path);
// Puts IMAGE.TMP back over the picture at path in one step, so the picture is
// either as before the edit or, on failure, unchanged. False after a notice.
// IMAGE.TMP stays.
bool restore_file_backup(Shell& shell, const std::string& path);
