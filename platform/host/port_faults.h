#pragma once
// The steps of handing a print to its printer port that a test can make fail,
// as the file layer's injected faults make a disk fail: each step asks its hook
// before it acts, and fails with the error the hook gives (0: it goes on).
#include <functional>

namespace pc {

struct PortFaults {
    // Sending the bytes: a fault lets half of them through first, as a printer
    // that goes away in the middle of a job would.
    std::function<int()> write;
    // Completing the job once every byte is sent.
    std::function<int()> finish;
};

// 0 when there is no hook.
inline int fault_of(const std::function<int()>& hook) { return hook ? hook() : 0; }

}  // namespace pc
