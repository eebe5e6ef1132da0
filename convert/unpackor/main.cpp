/*
 * Hands unpackor_main and its arguments to pc::run_program with default boot options.
 */
#include "convert/unpackor/command_line.h"
#include "platform/machine.h"

int main(int argc, char** argv) { return pc::run_program(pc::BootOptions{}, unpackor_main, argc, argv); }
