// Temporary files that programs reach by a DOS path: unique, hidden, gone with
// their holder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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

}  // namespace
