// Temporary files that programs reach by a DOS path: unique, hidden, gone with
// their holder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos_temporary_file.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_contents;
using testing_support::file_names_in;

TEST(TemporaryFile, UniqueReachableByItsDosPathAndGoneWithItsHolder) {
    testing_support::TempDir disk;
    disk.dir("BIN");
    dos_testing::boot_on(disk);
    {
        pc::dos::TemporaryFile first("C:\\BIN"), second("C:\\BIN\\");
        ASSERT_TRUE(first.is_open() && second.is_open());
        EXPECT_NE(first.dos_path(), second.dos_path());
        EXPECT_EQ(first.dos_path().substr(0, 7), "C:\\BIN\\");
        pc::dos::File out = pc::dos::File::open(first.dos_path(), "wb");
        ASSERT_TRUE(out);
        dos_testing::put(out, "picture");
        out.close();
        EXPECT_EQ(file_contents(first.host_path()), "picture");
        // Hidden: a listing of the directory does not show it.
        EXPECT_TRUE(dos_testing::search_names("C:\\BIN\\*.*", 0).empty());
        EXPECT_EQ(file_names_in(disk.path() / "BIN").size(), 2u);
    }
    EXPECT_TRUE(file_names_in(disk.path() / "BIN").empty());

    pc::dos::TemporaryFile nowhere("C:\\NOSUCH");
    EXPECT_FALSE(nowhere.is_open());
    EXPECT_EQ(nowhere.error(), ENOENT);
}

// A signal that ends the run takes the temporaries along, whether or not a
// terminal was ever taken; one renamed into a target's place (its name given
// up) and a file put in a temporary's place meanwhile are left. An ignored
// signal stays ignored.
TEST(TemporaryFile, GoneWhenASignalEndsTheRun) {
    struct Case {
        const char* name;
        int signal;
        bool ignored;
    };
    const Case cases[] = {{"interrupt", SIGINT, false}, {"termination", SIGTERM, false}, {"hangup", SIGHUP, false},
                          {"an ignored hangup", SIGHUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir disk;
        disk.dir("BIN");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.ignored) ::signal(c.signal, SIG_IGN);
            dos_testing::boot_on(disk);
            pc::dos::TemporaryFile held("C:\\BIN"), given_up("C:\\BIN"), replaced("C:\\BIN");
            given_up.forget_name();
            // Someone else's file now has the third one's name.
            fs::remove(replaced.host_path());
            std::ofstream(replaced.host_path()) << "another's";
            ::raise(c.signal);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const auto left = file_names_in(disk.path() / "BIN");
        size_t others = 0;
        for (const auto& name : left)
            if (file_contents(disk.path() / "BIN" / name) == "another's") ++others;
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(left.size(), 2u) << "the temporary given up and the other's file stay";
        EXPECT_EQ(others, 1u);
    }
}

}  // namespace
