#pragma once
// A build-time compiler run as the build runs it, for the tests of its
// diagnostics and outputs.
#include <string>
#include <vector>

namespace data_test {

struct RunResult {
    int exit_code = -1;
    std::string output;  // stdout and stderr together
};

// The compiler of that name in the build's tools directory.
RunResult run_build_tool(const std::string& name, const std::vector<std::string>& args);

}  // namespace data_test
