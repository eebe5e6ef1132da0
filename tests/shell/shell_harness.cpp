/*
 * Runs the shell for the tests and reads back what it drew. run_shell goes through the whole
 * program and turns its exit into a plain status, while run_main_loop enters the loop on a Shell
 * the caller supplies. The panel readers share one layout: five columns of names, 15 cells apart
 * from column 3, on rows 3 to 18.
 */
#include "tests/shell/shell_harness.h"

#include <cstring>

#include "platform/hardware/text_screen.h"
#include "platform/machine.h"
#include "shell/panel/listing_store.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"
#include "uilib/textui.h"
#include "shell/panel/main_screen.h"
#include "shell/shell.h"

namespace shell_test {

using namespace testing_support;

int run_shell() {
    try {
        return pictra_main(0, nullptr);
    } catch (const pc::ProgramExit& e) {
        return e.status;
    }
}

void prepare_shell(Shell& shell) { ready_shell(shell); }

void run_main_loop(Shell& shell) {
    if (mouse_reset()) mouse_set_ratio(4, 8);
    paint_main_screen(shell);
    shell.redraw = true;
    main_loop(shell);
}

// A copy of the 80x25 screen at two bytes a cell, which later drawing does not change.
std::array<uint8_t, 4000> screen_cells() {
    std::array<uint8_t, 4000> cells;
    std::memcpy(cells.data(), pc::bios().cells, cells.size());
    return cells;
}

std::optional<std::pair<int, int>> bar_position() {
    for (int k = 0; k < 5; ++k)
        for (int y = 3; y <= 18; ++y) {
            int x = 3 + 15 * k;
            // The bar is the first name cell with a black background; a blank one does not count.
            if ((attr_at(x, y) & 0xF0) == 0 && char_at(x, y) != ' ') return std::pair{x, y};
        }
    return std::nullopt;
}

// Without a space, find gives npos and all 13 cells are kept.
std::string name_at(int x, int y) {
    std::string s = text_at(x, y, 13);
    return s.substr(0, s.find(' '));
}

std::vector<std::string> panel_column(int k) {
    std::vector<std::string> names;
    for (int y = 3; y <= 18; ++y) names.push_back(name_at(3 + 15 * k, y));
    return names;
}

}  // namespace shell_test
