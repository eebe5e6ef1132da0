// Faults injected by tests into the file layer. They live in the kernel's state,
// so a boot clears them.
#include "platform/dos/dos_faults.h"

#include <csignal>
#include <tuple>

#include "platform/dos/dos_state.h"
#include "platform/host/host_process.h"

namespace pc::dos {

// The kind's enum value is the index into each countdown array, so the state must hold one slot
// per kind.
static_assert(std::tuple_size_v<decltype(detail::Kernel::fault_countdown)> == file_fault_kinds);

void inject_file_fault(FileFault kind, int nth_call, int error) {
    auto& k = detail::kernel();
    auto i = static_cast<size_t>(kind);
    // A count of zero or less disarms the kind.
    k.fault_countdown[i] = nth_call > 0 ? nth_call : 0;
    k.fault_error[i] = error;
}

void inject_file_kill(FileFault kind, int nth_call, int signal) {
    auto& k = detail::kernel();
    auto i = static_cast<size_t>(kind);
    k.kill_countdown[i] = nth_call > 0 ? nth_call : 0;
    k.kill_signal[i] = signal;
}

void clear_file_faults() {
    auto& k = detail::kernel();
    k.fault_countdown.fill(0);
    k.fault_error.fill(0);
    k.kill_countdown.fill(0);
    k.kill_signal.fill(0);
}

namespace detail {

bool fault_due(FileFault kind, int& error) {
    auto& k = kernel();
    auto i = static_cast<size_t>(kind);
    // With a count of 2, the first call leaves 1 and the second reaches 0 and raises. If the
    // process lives on, the same call still counts for the fault below.
    if (k.kill_countdown[i] != 0 && --k.kill_countdown[i] == 0) host_process::raise(k.kill_signal[i]);
    // Zero means idle and must be caught before the decrement, or a spent fault would count below
    // zero.
    if (k.fault_countdown[i] == 0) return false;
    if (--k.fault_countdown[i] != 0) return false;
    error = k.fault_error[i];
    return true;
}

}  // namespace detail
}  // namespace pc::dos
