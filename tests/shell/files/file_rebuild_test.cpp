// A picture rebuilt by the shell: what it keeps besides its bytes (links, owner,
// a directory it cannot add to), what a kill leaves, the notice of a failed
// rewrite in place, and pictures of more than 4 GiB that are mostly hole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_program_directory.h"
#include "shell/files/file_rebuild.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/support/file_contents.h"
#include "uilib/colors.h"

using namespace gif_fixtures;
using pc::dos::FileFault;
using testing_support::file_contents;
using testing_support::file_names_in;
namespace fs = std::filesystem;

namespace {

const std::string old_picture = header() + comment_extension(text_of_length(3000)) + image() + trailer;
const std::string new_picture = header() + image() + comment_extension(text_of_length(5000)) + trailer;

bool rebuild_with(const std::string& target, const std::string& bytes) {
    FileRebuild rebuild(target);
    for (size_t at = 0; at < bytes.size(); at += 1000) {
        std::string_view piece = std::string_view(bytes).substr(at, 1000);
        rebuild.write(std::span(reinterpret_cast<const uint8_t*>(piece.data()), piece.size()));
    }
    return rebuild.commit();
}

ino_t inode_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(FileRebuild, AHardLinkedPictureKeepsItsLinks) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", old_picture);
    fs::create_hard_link(dir.path() / "PIC.GIF", dir.path() / "SAME.GIF");
    Session s(dir.path());
    const ino_t before = inode_of(dir.path() / "PIC.GIF");
    ASSERT_TRUE(rebuild_with("C:PIC.GIF", new_picture));
    EXPECT_EQ(file_contents(dir.path() / "PIC.GIF"), new_picture);
    EXPECT_EQ(file_contents(dir.path() / "SAME.GIF"), new_picture);
    EXPECT_EQ(inode_of(dir.path() / "PIC.GIF"), before);
    EXPECT_EQ(file_names_in(dir.path()), (std::vector<std::string>{"PIC.GIF", "SAME.GIF"}));
}

TEST(FileRebuild, AnotherUsersPictureStaysTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    testing_support::TempDir dir;
    const fs::path picture = dir.file("PIC.GIF", old_picture);
    ASSERT_EQ(::chown(picture.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(picture.c_str(), 0604), 0);
    Session s(dir.path());
    ASSERT_TRUE(rebuild_with("C:PIC.GIF", new_picture));
    struct stat st {};
    ASSERT_EQ(::stat(picture.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(file_contents(picture), new_picture);
}

// A writable picture in a directory the user may not add to. As the superuser
// (who may add anywhere) the save runs as another user.
TEST(FileRebuild, AWritablePictureInAReadOnlyDirectoryIsSaved) {
    testing_support::TempDir dir;
    const fs::path pics = dir.dir("PICS");
    const fs::path picture = dir.file("PICS/PIC.GIF", old_picture);
    Session s(pics);
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(picture.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(pics.c_str(), 0555), 0);
    if (root) { ASSERT_EQ(::chown(s.program_directory().c_str(), 65534, 65534), 0); }
    pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
        int probe = ::open((pics / "PROBE").c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        if (probe >= 0 || errno != EACCES) _exit(3);  // the directory must really refuse
        _exit(rebuild_with("C:PIC.GIF", new_picture) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(pics.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(file_contents(picture), new_picture);
    EXPECT_EQ(file_names_in(pics), std::vector<std::string>{"PIC.GIF"});
}

// kill -9 at every step of every kind: the picture is old or new, whole, and
// once the next save has looked at the directory nothing else is there.
TEST(FileRebuild, AKilledSaveLeavesNothingOnceTheNextOneStarts) {
    for (FileFault kind : {FileFault::open_for_writing, FileFault::write, FileFault::rename, FileFault::close,
                           FileFault::flush}) {
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            testing_support::TempDir dir;
            dir.file("PIC.GIF", old_picture);
            Session s(dir.path());
            pid_t child = ::fork();
            if (child == 0) {
                pc::dos::inject_file_kill(kind, n, SIGKILL);
                _exit(rebuild_with("C:PIC.GIF", new_picture) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const std::string now = file_contents(dir.path() / "PIC.GIF");
            EXPECT_TRUE(now == old_picture || now == new_picture);
            { FileRebuild next("C:OTHER.GIF"); }
            EXPECT_EQ(file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
        }
    }
}

// The rewrite in place fails after the copy was made: the copy stays, holds the
// picture as it was, and the notice says where it is.
TEST(FileRebuild, AFailedRewriteInPlaceKeepsTheCopyAndSaysWhere) {
    bool seen_kept = false;
    for (int n = 1; n <= 12 && !seen_kept; ++n) {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", old_picture);
        fs::create_hard_link(dir.path() / "PIC.GIF", dir.path() / "SAME.GIF");
        Session s(dir.path());
        FileRebuild rebuild("C:PIC.GIF");
        rebuild.write(std::span(reinterpret_cast<const uint8_t*>(new_picture.data()), new_picture.size()));
        pc::dos::inject_file_fault(FileFault::write, n, ENOSPC);
        // The old bytes put back from the copy would make the copy go: their
        // flush (after those of the copy, its record and its directory) fails.
        pc::dos::inject_file_fault(FileFault::flush, 4, EIO);
        const bool saved = rebuild.commit();
        pc::dos::clear_file_faults();
        if (saved || rebuild.kept_copy().empty()) continue;
        seen_kept = true;
        const std::string copy = rebuild.kept_copy();
        EXPECT_EQ(file_contents(copy), old_picture);
        EXPECT_EQ(fs::path(copy).parent_path(), fs::canonical(s.program_directory()));
        std::string first, second;
        s.input()
            .check([&] { first = testing_support::row_text(11) + testing_support::row_text(12); })
            .key(' ')
            .check([&] {
                second = testing_support::row_text(11);
                EXPECT_EQ(testing_support::attr_at(40, 11), color::attribute(color::yellow, color::black));
            })
            .key(' ');
        failed_rebuild_notice(rebuild, "PIC.GIF");
        EXPECT_NE(first.find("Error writing PIC.GIF"), std::string::npos) << first;
        EXPECT_NE(first.find("No space left on device"), std::string::npos) << first;
        EXPECT_NE(second.find("The file as it was is kept in"), std::string::npos) << second;
        // The host path, cut from its front: its end, the copy's name, shows.
        EXPECT_NE(second.find(fs::path(copy).filename().string()), std::string::npos) << second;
        EXPECT_TRUE(s.input().done());
        // Nothing removes it; the next start tells about it.
        auto leftovers = pc::dos::leftover_backups();
        ASSERT_EQ(leftovers.size(), 1u);
        EXPECT_EQ(leftovers[0].copy, copy);
        EXPECT_EQ(leftovers[0].original, fs::canonical(dir.path() / "PIC.GIF").string());
        fs::remove(copy);
    }
    EXPECT_TRUE(seen_kept) << "no write fault fell after the copy";
}

// A picture of 4.5 GB that is mostly hole, with bytes past 4 GiB: re-saved
// through a copy that writes only the bytes that are there.
TEST(FileRebuild, ASparsePictureLargerThanFourGibibytesStaysSparse) {
    testing_support::TempDir dir;
    const fs::path picture = dir.file("BIG.GIF", header());
    constexpr int64_t length = 4'500'000'000;
    constexpr int64_t tail_at = length - 40;
    const std::string tail = comment_extension("past four gibibytes") + trailer;
    {
        int fd = ::open(picture.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), tail_at), static_cast<ssize_t>(tail.size()));
        ASSERT_EQ(::ftruncate(fd, length), 0);
        ::close(fd);
    }
    struct stat st {};
    ASSERT_EQ(::stat(picture.c_str(), &st), 0);
    if (static_cast<int64_t>(st.st_blocks) * 512 > 64 * 1024 * 1024) GTEST_SKIP() << "the file system makes no sparse files";
    Session s(dir.path());
    {
        auto in = pc::dos::File::open("C:BIG.GIF", "rb");
        ASSERT_TRUE(in);
        EXPECT_EQ(file_length(in), length);
        FileRebuild rebuild("C:BIG.GIF");
        ASSERT_TRUE(rebuild.is_open());
        int error = 0;
        // Up to a point inside the hole, then the rest: both leave holes as holes.
        ASSERT_TRUE(copy_bytes(in, rebuild.out(), static_cast<uint64_t>(tail_at - 1000), error)) << error;
        EXPECT_EQ(rebuild.out().tell(), tail_at - 1000);
        ASSERT_TRUE(copy_rest(in, rebuild.out(), error)) << error;
        in.close();
        ASSERT_TRUE(rebuild.commit());
    }
    ASSERT_EQ(::stat(picture.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, length);
    EXPECT_LT(static_cast<int64_t>(st.st_blocks) * 512, 64 * 1024 * 1024);
    auto out = pc::dos::File::open("C:BIG.GIF", "rb");
    std::string head(header().size(), '\0'), end(tail.size(), '\0');
    ASSERT_EQ(out.read(std::span(reinterpret_cast<uint8_t*>(head.data()), head.size())), head.size());
    ASSERT_TRUE(out.seek(tail_at, SEEK_SET));
    EXPECT_EQ(out.tell(), tail_at);
    ASSERT_EQ(out.read(std::span(reinterpret_cast<uint8_t*>(end.data()), end.size())), end.size());
    EXPECT_EQ(head, header());
    EXPECT_EQ(end, tail);
    // A copy that ends inside a hole still has its whole length.
    {
        auto in = pc::dos::File::open("C:BIG.GIF", "rb");
        FileRebuild rebuild("C:CUT.GIF");
        int error = 0;
        ASSERT_TRUE(copy_bytes(in, rebuild.out(), 4'300'000'000, error));
        ASSERT_TRUE(rebuild.commit());
    }
    EXPECT_EQ(fs::file_size(dir.path() / "CUT.GIF"), 4'300'000'000u);
}

}  // namespace
