#include "platform/machine.h"
#include "viewer/viewer_run.h"

#include <utility>

int main(int argc, char** argv) {
    pc::BootOptions options;
    options.draws_pictures = true;  // the terminal is asked for its best picture form
    return pc::run_program(std::move(options), lumarex_main, argc, argv);
}
