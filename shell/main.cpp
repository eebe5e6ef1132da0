/*
 * Starts the shell by handing pictra_main to the platform layer, terminal required.
 */
#include "platform/machine.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
    pc::BootOptions options;
    options.require_terminal = true;
    return pc::run_program(std::move(options), pictra_main, argc, argv);
}
