// Every test process gets a temporary directory of its own as TMPDIR: copies that
// a failed rewrite keeps there are looked for at every start, so a test must
// neither leave them in the user's /tmp nor see another test's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace {

class PrivateTemporaryDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        // An upper-case 8.3 name: DOS shows it as it is, so the DOS paths of the
        // tests' directories inside it never shift while other tests make and
        // remove theirs beside it in /tmp.
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            char name[9];
            std::snprintf(name, sizeof name, "PD%06X", random() & 0xFFFFFFu);
            const std::string candidate = (base / name).string();
            if (::mkdir(candidate.c_str(), 0700) == 0) path_ = candidate;
        }
        if (path_.empty()) return;
        // Open to every user as /tmp is: some tests run a part as another user.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms(01777), ignored);
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    void TearDown() override {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(std::make_unique<PrivateTemporaryDirectory>().release());

}  // namespace
