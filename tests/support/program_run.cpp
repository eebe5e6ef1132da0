/*
 * Runs a program's main function inside the test's own process, with an argument array built as at
 * a normal start. run_main also turns the ProgramExit exception into the status it carries;
 * call_main lets it through.
 */
#include "tests/support/program_run.h"

#include <utility>

namespace testing_support {

int call_main(MainFunction main, std::string program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::move(program));
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change from here
    // on.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The count leaves out the closing null pointer: a program with two arguments gets 3.
    return main(static_cast<int>(arguments.size()), argv.data());
}

int run_main(MainFunction main, std::string program, std::vector<std::string> arguments) {
    try {
        return call_main(main, std::move(program), std::move(arguments));
    } catch (const pc::ProgramExit& e) {
        return e.status;
    }
}

}  // namespace testing_support
