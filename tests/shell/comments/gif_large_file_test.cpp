// A GIF of more than 4 GiB (sparse: a header, a hole, the comment at its end):
// offsets past 32 bits reach the comment, and the holes are not read byte by
// byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "shell/files/file_rebuild.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_show.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/support/file_contents.h"
#include "tests/shell/store_forms.h"
#include "uilib/key_codes.h"

using namespace gif_fixtures;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t comment_at = (9ull << 29) + 100;  // 4.5 GiB and a little
const std::string tail = bytes({0x21, 0xFE, 5, 'H', 'e', 'l', 'l', 'o', 0, 0x3B});

bool write_at(int fd, uint64_t offset, const std::string& bytes) {
    return pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
}

// False when the file system cannot hold the file sparse.
bool make_sparse_gif(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) return false;
    const bool written = write_at(fd, 0, header()) && write_at(fd, comment_at, tail);
    struct stat st {};
    const bool sparse = written && fstat(fd, &st) == 0 && st.st_blocks * 512 < (64 << 20);
    ::close(fd);
    return sparse;
}

std::string read_at(const fs::path& path, uint64_t offset, size_t length) {
    std::string out(length, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY);
    const ssize_t n = pread(fd, out.data(), length, static_cast<off_t>(offset));
    ::close(fd);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

struct Sampled {
    uint64_t size = 0;
    std::string head, middle, end;
    bool operator==(const Sampled&) const = default;
};

Sampled sample(const fs::path& path) {
    Sampled s;
    s.size = fs::file_size(path);
    s.head = read_at(path, 0, 4096);
    s.middle = read_at(path, 1ull << 32, 4096);
    s.end = read_at(path, comment_at - 4000, 8192);
    return s;
}

class LargeGif : public shell_test::StoreForms {
protected:
    void SetUp() override {
        picture = dir.path() / "BIG.GIF";
        if (!make_sparse_gif(picture)) GTEST_SKIP() << "the file system here cannot hold a sparse 4.5 GB file";
    }
    testing_support::TempDir dir;
    fs::path picture;
};

INSTANTIATE_TEST_SUITE_P(Stores, LargeGif, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(LargeGif, EnterShowsTheCommentAndELeavesThePictureAsItWas) {
    Session s(dir.path());
    const Sampled before = sample(picture);
    const auto modified = fs::last_write_time(picture);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(copy_gif_comment(s.shell, "C:BIG.GIF", true), 1);
    EXPECT_EQ(testing_support::text_at(1, 1, 6), "Hello ");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the hole was read";

    std::string shown;
    s.input()
        .check([&] { shown = testing_support::text_at(2, 2, 6); })
        .key(key::escape)
        .key('N');
    edit_gif_comment(s.shell, "C:BIG.GIF");
    EXPECT_TRUE(s.input().done());
    EXPECT_EQ(shown, "Hello ");
    EXPECT_EQ(sample(picture), before);
    EXPECT_EQ(fs::last_write_time(picture), modified);
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"BIG.GIF"});
}

// Whether a copy keeps the holes of its source, so that saving into the large
// picture takes seconds, not minutes.
bool copies_keep_holes(const fs::path& directory) {
    const fs::path from = directory / "HOLES.BIN", to = directory / "COPY.BIN";
    const int fd = ::open(from.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    const bool made = fd >= 0 && write_at(fd, 64ull << 20, "x");
    if (fd >= 0) ::close(fd);
    bool sparse = false;
    if (made) {
        auto in = pc::dos::File::open("C:HOLES.BIN", "rb");
        auto out = pc::dos::File::open("C:COPY.BIN", "wb");
        int error = 0;
        struct stat st {};
        sparse = copy_rest(in, out, error) && out.close() && ::stat(to.c_str(), &st) == 0 &&
                 st.st_blocks * 512 < (8 << 20);
    }
    fs::remove(from);
    fs::remove(to);
    return sparse;
}

TEST_P(LargeGif, ASaveKeepsEveryByteOfThePicture) {
    Session s(dir.path());
    if (!copies_keep_holes(dir.path()))
        GTEST_SKIP() << "copies write the holes out: saving would write 4.5 GB, minutes on this machine";
    const Sampled before = sample(picture);
    s.input().key(key::alt_q);
    edit_gif_comment(s.shell, "C:BIG.GIF");
    EXPECT_TRUE(s.input().done());
    const Sampled after = sample(picture);
    // The picture loses its old comment's 9 bytes and its trailer, and gains the
    // same comment and a trailer: the same bytes, every one in its place.
    EXPECT_EQ(after, before);
}

}  // namespace
