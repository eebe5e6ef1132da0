#include "convert/packor/packor_run.h"
#include "platform/machine.h"

#include <utility>

// A window of a converter has its line on the error stream: a conversion runs
// on a terminal of any size.
int main(int argc, char** argv) {
    pc::BootOptions options;
    options.screen_optional = true;
    return pc::run_program(std::move(options), packor::packor_main, argc, argv);
}
