#include "shell/gif_comment.h"
#include "shell/shell.h"
#include "uilib/textui.h"

int ask_yes_no(Shell& shell, int help_page, std::span<const ClickRegion> regions) {
    constexpr int key_f1 = 315;
    int key = 0;
    do {
        if (mouse.present) mouse_call(1);
        const bool keyed = wait_key_or_click();
        if (mouse.present) mouse_call(2);
        key = keyed ? wait_key() : hit_region(2, regions, true);
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == key_f1) show_help(help_page, 16, shell.config.popup_background, shell.config.popup_highlight);
    } while (key != 'Y' && key != 'N');
    return key;
}
