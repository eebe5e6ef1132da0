#pragma once
// A program directory of a test's own for the shell's child programs: the data
// files, a stand-in for the shell's executable, the real converters when wanted,
// and a viewer that notes, run after run, its first two arguments and what the
// hidden temporaries of the program directory began with while it ran (quietly:
// what a child writes to its error stream the shell shows in a notice).
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/headless_pc.h"

namespace shell_test {

struct ProgramDir {
    // converters: "packor", "unpackor" as built.
    ProgramDir(testing_support::TempDir& dir, std::initializer_list<const char*> converters, bool with_viewer)
        : bin(dir.dir("bin")), log(bin / "viewer.log") {
        namespace fs = std::filesystem;
        for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
        dir.file("bin/pictra");
        for (const char* c : converters) fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / c, bin / c);
        if (with_viewer) {
            const fs::path viewer =
                dir.file("bin/lumarex", "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$2\" >> '" + log.string() + "'\nfor f in '" +
                                            bin.string() + "'/.PICTRA-*.TMP; do head -c 6 \"$f\" 2>/dev/null; done >> '" +
                                            log.string() + "'\n");
            chmod(viewer.c_str(), 0755);
        }
    }
    std::filesystem::path pictra() const { return bin / "pictra"; }
    std::filesystem::path bin;
    std::filesystem::path log;
};

// The hidden temporaries (".PICTRA-...") in a host directory.
inline std::vector<std::string> hidden_temporaries(const std::filesystem::path& directory) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(directory))
        if (e.path().filename().string().rfind(".PICTRA-", 0) == 0) found.push_back(e.path().filename().string());
    return found;
}

}  // namespace shell_test
