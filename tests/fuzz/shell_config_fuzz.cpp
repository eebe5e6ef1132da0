// libFuzzer entry for the shell's settings file: any bytes as PICTRA.CFG in the
// program directory of the emulated PC. Every setting read must be one the
// colour dialog could have made, and the settings saved and read back must be
// the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "shell/shell_config.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

bool colour(uint16_t value) { return value <= 15; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine::boot();
    const std::string directory = fuzz_machine::program_directory();
    fuzz_machine::write_file("PICTRA.CFG", {data, size});
    ShellConfig config;
    const int notice = load_config(config, directory);
    check(notice == config.dos7_notice_shown);
    check(colour(config.directory_color) && colour(config.command_color) && colour(config.command_highlight_color) &&
          colour(config.gif_color) && colour(config.popup_color) && colour(config.popup_highlight));
    check(config.panel_background >= 1 && config.panel_background <= 7 && config.popup_background <= 7);
    check(config.slide_delay.size() == 1 && config.slide_delay[0] >= '1' && config.slide_delay[0] <= '9');

    save_config(config, notice);
    check(fuzz_machine::file_bytes("PICTRA.CFG").size() == 21);
    ShellConfig again;
    check(load_config(again, directory) == notice && again == config);
    return 0;
}
