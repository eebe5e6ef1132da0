#pragma once
// The threads of the test's process, to show that a run leaves none behind.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace unpackor_test {

// Their ids, the test's own and any a sanitizer runs (the thread sanitizer
// starts one of its own with the program's first thread: one is started and
// joined here first, so that it is there before and after).
inline std::vector<std::string> process_threads() {
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    std::vector<std::string> ids;
    if (!settled) return ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.push_back(entry.path().filename().string());
    return ids;
}

}  // namespace unpackor_test
