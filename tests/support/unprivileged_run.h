#pragma once
// Runs a piece of a test in a child process as an ordinary user, so that file
// permissions hold: the superuser, who runs the tests on some machines, reads
// and enters any directory whatever its mode.
#include <functional>
#include <string>

namespace testing_support {

// The user and group the child takes when the test runs as the superuser
// ("nobody" on most systems).
constexpr unsigned unprivileged_id = 65534;

// Forks; the child drops to unprivileged_id when it is the superuser and runs
// body. What body returns (empty when every check held) or what it threw comes
// back as the result; a child that could not drop its rights or died says so.
std::string run_unprivileged(const std::function<std::string()>& body);

}  // namespace testing_support
