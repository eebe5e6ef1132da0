#pragma once
// Permission checks as a user meets them. Root passes every check (a read-only
// directory takes new files, a read-only file opens for writing), so a test of
// what happens where the user may not write runs its body in a forked child
// that has given up root for the user and group nobody (65534); run by another
// user, the child keeps that user, who meets the checks already.
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

inline constexpr unsigned unprivileged_uid = 65534;
inline constexpr unsigned unprivileged_gid = 65534;

// What body returned in the child, or nothing when the child could not give up
// root, threw or did not end normally. The child ends without returning into
// the test runner.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body);

}  // namespace testing_support
