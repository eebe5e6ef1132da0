#include "convert/packor/command_line.h"
#include "platform/machine.h"

int main(int argc, char** argv) { return pc::run_program(pc::BootOptions{}, packor::packor_main, argc, argv); }
