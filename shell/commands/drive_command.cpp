// C: the drive chooser over a cleared screen, for the main panel and for the
// file picker.
#include "shell/commands/drive_command.h"

#include <array>
#include <cstdint>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

// Runs the drive chooser on a cleared screen, puts the saved screen back, and switches the panel
// to the chosen drive unless Escape was pressed. The buffer holds a character and an attribute
// byte for each cell: 80 * 25 * 2 = 4000.
int ask_for_drive(const Shell& shell) {
    std::array<uint8_t, 4000> screen{};
    pc::save_rect(1, 1, 80, 25, screen);
    pc::set_whole_screen_window();
    pc::set_attribute(color::attribute(color::black, shell.config.panel_background));
    pc::clear_window();
    const int chosen = choose_drive(get_message(msg::drive_chooser_prompt), color::light_green, color::white,
                                    color::blue, 1);
    hide_cursor(1);
    pc::restore_rect(1, 1, 80, 25, screen);
    return chosen;
}

void drive_command(Shell& shell) {
    const int chosen = ask_for_drive(shell);
    if (chosen == key::escape) return;
    shell.current_drive = static_cast<char>(chosen);
    // The page reached on the old drive means nothing in the new listing.
    shell.page = 1;
    shell.redraw = true;
}
