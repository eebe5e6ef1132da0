/*
 * Starts the named tool from the build directory without a terminal and returns its status with
 * stdout followed by stderr.
 */
#include "tests/tools/compiler_run.h"

#include "tests/support/subprocess.h"

namespace data_test {

RunResult run_build_tool(const std::string& name, const std::vector<std::string>& args) {
    const testing_support::ProcessResult run =
        testing_support::run_without_terminal(std::string(PICTRA_BINARY_DIR) + "/tools/" + name, args);
    return RunResult{.exit_code = run.status, .output = run.out + run.err};
}

}  // namespace data_test
