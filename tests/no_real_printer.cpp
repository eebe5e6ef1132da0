// No test may print on a real printer: every test process, and every program it
// starts, takes its CUPS server to be on a socket that cannot exist (nothing can
// be made inside /proc/self), whatever the user's settings name. A test that
// wants a server starts one of its own (support/private_cups_server.h), which
// points CUPS_SERVER at it while it lives.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool no_cups_server = ::setenv("CUPS_SERVER", "/proc/self/no-cups-server", 1) == 0;

}  // namespace
