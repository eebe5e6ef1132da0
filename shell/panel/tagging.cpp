/*
 * Collects pictures into a batch and walks it. A tag lives in three places: the name in the tag
 * list, the host path in tagged_host_paths and the mark on the screen, which also stops a second
 * tagging. tag_file fills them in that order; drop_tags clears the first two and tag_mode
 * together.
 */
#include "shell/panel/tagging.h"

#include <cerrno>
#include <string>

#include "platform/bios/keyboard.h"
#include "platform/console.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine.h"
#include "shell/commands/commands.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/notices.h"
#include "shell/panel/panel_cursor.h"
#include "shell/shell.h"
#include "shell/panel/tag_list.h"
#include "uilib/key_codes.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

namespace {

uint8_t screen_char(int x, int y) {
    uint8_t cell[2];
    pc::read_cells(x, y, cell);
    return cell[0];
}

}  // namespace

void tag_file(Shell& shell, int x, int y) {
    if (screen_char(x - 1, y) == tag_mark) return;  // there is no untagging
    CursorCell cell{x, y, false};
    const std::string name = listing_entry(shell.store, ListingId::main, cell_entry(shell.page, cell)).name;
    // The file the name leads to now: what a later batch may act on.
    const auto host = pc::dos::host_path(file_path(shell, name));
    if (!host) return;
    switch (append_tag(shell.store, name)) {
        case TagAppend::appended:
            break;
        case TagAppend::write_failed: {
            const int error = shell.store.vm5.error();
            // A short write can leave no error number; EIO then keeps the notice from showing the
            // text for success.
            file_error_notice(format_text("Error writing %s", {swap_file_name(shell.store, 5)}), error != 0 ? error : EIO);
            return;
        }
        case TagAppend::refused:
            return;
    }
    // Recorded only once append_tag has taken the name, so a refused or failed append leaves
    // neither path nor mark.
    shell.tagged_host_paths[name] = *host;
    shell.tag_mode = true;
    const auto& c = shell.config;
    put_text_at(x - 1, y, std::string(1, static_cast<char>(tag_mark)), c.gif_color, c.panel_background);
}

void drop_tags(Shell& shell) {
    shell.tag_mode = false;
    shell.tagged_host_paths.clear();
    empty_tag_list(shell.store);
}

void for_each_tagged(Shell& shell, char drive, const TaggedOperation& operation) {
    // Cleared first, or an interruption left from an earlier command would end this walk after its
    // first name.
    shell.child_interrupted = false;
    for (const std::string& name : tagged_names(shell.store)) {
        operation(shell, drive, name);
        // Ctrl+C, or a child killed, ends the batch: the shell stays.
        if (shell.child_interrupted) return;
        pc::present();
        if (pc::key_available()) {
            wait_key();
            return;
        }
    }
}

void tag_command(Shell& shell) {
    save_screen(shell);
    const std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    tag_file(shell, shell.cursor_column, shell.cursor_row);
    // The cursor moves when the pushed key is read as if Down had been pressed, also when the
    // picture was marked already.
    push_key(key::down);
}
