#include "shell/main_loop.h"

#include "platform/console.h"
#include "shell/main_keys.h"
#include "shell/panel/main_screen.h"
#include "shell/panel/panel_cursor.h"
#include "shell/shell.h"
#include "uilib/textui.h"

// One key a turn, looked up in the main screen's key table; a key it does not
// hold, or one whose name is missing, does nothing.
void main_loop(Shell& shell) {
    for (;;) {
        if (shell.redraw) rebuild_panel(shell);
        highlight_cursor(shell);
        const int key = main_screen_key(shell, read_key_or_click({shell.regions}));
        pc::set_whole_screen_window();
        const MainKey* entry = find_main_key(key);
        if (entry && key_can_act(shell, *entry) && entry->handler(shell, key) == AfterKey::quit) return;
    }
}
