#pragma once
// Faults injected by tests into the file layer, and the layer's hook for them:
// each operation that can fail on a full disk or a failing device asks here
// first.
#include <cstddef>

namespace pc::dos {

// For tests: makes the n-th next call (1 = the next) of a kind fail with error,
// as a full disk or a failing device would. Every kind counts separately.
// flush counts the flushes to the disk (of files and directories), attributes
// the changes of owner, group and mode, spawn the starts of programs
// (exec_program), which then fail as the host's start did, remove the deletes
// (remove_file) and search the directory searches (find_first, which then
// finds nothing).
enum class FileFault { open_for_writing, write, rename, close, flush, attributes, spawn, remove, search };
constexpr size_t file_fault_kinds = 9;
void inject_file_fault(FileFault kind, int nth_call, int error);
// For tests: the n-th next call of a kind raises signal in this process before it
// does anything, as a closed terminal, a kill or a power cut at that moment would.
void inject_file_kill(FileFault kind, int nth_call, int signal);
void clear_file_faults();

}  // namespace pc::dos

namespace pc::dos::detail {

// Counts one call of the kind; true (with the planned error) when it is the call
// that must fail. A fault fires once.
bool fault_due(FileFault kind, int& error);

}  // namespace pc::dos::detail
