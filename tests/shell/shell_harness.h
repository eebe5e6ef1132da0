#pragma once
// Runs the whole shell headless and reads its panel back from the screen.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"

struct Shell;

namespace shell_test {

// Runs the shell until it ends; its exit status.
int run_shell();

// Readies a shell's state as start-up would, without painting or running the loop,
// so one operation can be called on its own: program directory, message files,
// current drive, the listing store (EMS or swap files as the profile says) and
// the default settings.
void prepare_shell(Shell& shell);
// Runs the main loop on a prepared shell as start-up leaves it -- the mouse
// reset, the frame painted, the panel still to be built -- until the loop ends,
// so a test can look at the shell's state afterwards.
void run_main_loop(Shell& shell);

// The whole text screen: (character, attribute) pairs in reading order.
std::array<uint8_t, 4000> screen_cells();
// The name start under the bar (black background), if any.
std::optional<std::pair<int, int>> bar_position();
// The names of panel column k (0-4), rows 3-18, empty cells as "".
std::vector<std::string> panel_column(int k);
// The text of a name cell (up to its first space).
std::string name_at(int x, int y);

}  // namespace shell_test
