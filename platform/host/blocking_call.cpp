#include "platform/host/blocking_call.h"

namespace pc {
namespace {

// Read by signal handlers: a lock-free counter of the marks that live.
volatile std::sig_atomic_t depth = 0;

}  // namespace

BlockingCall::BlockingCall() { depth = depth + 1; }

BlockingCall::~BlockingCall() { depth = depth - 1; }

bool inside_blocking_call() { return depth > 0; }

}  // namespace pc
