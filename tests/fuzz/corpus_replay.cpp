// A harness built without libFuzzer, fed every input committed for it: its seeds
// and the inputs that once broke it. The normal and the sanitizer suites thus run
// each one on every change, as the fuzzer would before it explores further. A
// harness ends the process on a fault it finds; the input's name is written first
// so that the output of a failed run names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The directories of PICTRA_FUZZ_INPUTS (comma-separated, under tests/fuzz/).
std::vector<std::filesystem::path> input_files() {
    std::vector<std::filesystem::path> files;
    std::istringstream directories(PICTRA_FUZZ_INPUTS);
    for (std::string directory; std::getline(directories, directory, ',');)
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(PICTRA_SOURCE_DIR) / "tests/fuzz" / directory))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzCorpus, EveryInputEndsCleanly) {
    const std::vector<std::filesystem::path> files = input_files();
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        std::cerr << "input " << path.string() << std::endl;
        const std::vector<uint8_t> bytes = testing_support::file_bytes(path);
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << path;
    }
}

}  // namespace
