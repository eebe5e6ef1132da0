#pragma once
// The file layer's hook for injected faults: each operation that can fail on a
// full disk or a failing device asks here first.
#include "platform/dos/dos.h"

namespace pc::dos::detail {

// Counts one call of the kind; true (with the planned error) when it is the call
// that must fail. A fault fires once.
bool fault_due(FileFault kind, int& error);

}  // namespace pc::dos::detail
