#include "platform/machine.h"
#include "viewer/viewer_run.h"

int main(int argc, char** argv) {
    return pc::run_program(pc::BootOptions{}, lumarex_main, argc, argv);
}
