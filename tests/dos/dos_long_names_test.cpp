// The long-name functions of the DOS kernel: search, open, rename, delete and
// directories by host name, the two forms of a path, and a profile without
// them (names=dos), where only the 8.3 functions answer, as they always did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_long_names.h"
#include "platform/dos/dos_search.h"
#include "platform/machine_profile.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/data_sources.h"

namespace {

using dos_testing::search_names;
using Names = std::vector<std::string>;
using NamePairs = std::vector<std::pair<std::string, std::string>>;
using pc::dos::attr_directory;
using pc::dos::attr_hidden;
using pc::dos::FileFault;
using pc::dos::PathForm;
using testing_support::file_names_in;

// The capital É is the bytes C3 89 and the small é is C3 A9, so a lookup spelled with é finds this
// name only when case is folded beyond ASCII. C3 is above every ASCII byte, which puts the name
// last in the listings.
const std::string ete = "\xc3\x89t\xc3\xa9 \xc3\xa0 Paris.gif";  // "Été à Paris.gif"
const std::string longest = std::string(251, 'n') + ".gif";        // 255 bytes, the host's limit
// All four begin with BLUEBE, so in byte order (dar, daw, day, dus) they take the aliases
// BLUEBE~1.JPG to BLUEBE~4.JPG. SetUp writes each file's own name into it, which lets a test tell
// by content which file it has after a rename.
const Names bluebells = {"bluebells_darker.jpg", "bluebells_dawn.jpg", "bluebells_daylight.jpg",
                         "bluebells_dusk.jpg"};

// The long names a long-name search lists, in its order.
Names long_names(std::string_view pattern, uint8_t attributes) {
    Names names;
    pc::dos::LongDirectorySearch s;
    // An empty list stands both for a pattern without a match and for a search that failed, a
    // missing directory for one; a test that must tell them apart asks error() itself.
    if (!s.find_first(pattern, attributes)) return names;
    // find_first has already loaded the first entry, so it is taken before find_next moves on.
    do names.push_back(s.entry().long_name);
    while (s.find_next());
    return names;
}

// (long name, 8.3 name) of each entry a long-name search lists.
NamePairs both_names(std::string_view pattern, uint8_t attributes) {
    NamePairs names;
    pc::dos::LongDirectorySearch s;
    if (!s.find_first(pattern, attributes)) return names;
    do names.emplace_back(s.entry().long_name, s.entry().short_name);
    while (s.find_next());
    return names;
}

// Gives the content or, where the open fails, the error number as text, so that one comparison
// covers either outcome. A file that opens but holds nothing gives an empty string.
std::string read_all(std::string_view path, bool long_name) {
    auto f = long_name ? pc::dos::File::open_long(path, "rb") : pc::dos::File::open(path, "rb");
    if (!f) return "<error " + std::to_string(f.error()) + ">";
    std::string out;
    // c is an int because get_byte marks the end with a negative value; kept in a char, a byte FF
    // could pass for that end.
    for (int c; (c = f.get_byte()) >= 0;) out += static_cast<char>(c);
    return out;
}

// C: is the one drive mapped here, which is why asking for drive 1 (A:) later gives ENODEV.
pc::MachineProfile profile_on(const testing_support::TempDir& disk, bool long_names) {
    pc::MachineProfile p = dos_testing::profile_with({{'C', disk.path().string()}});
    p.long_names = long_names;
    return p;
}

// Photo.gif and photo.gif stand side by side on the disk, so these tests need a host file system
// that tells case apart. gtest runs SetUp once before each test; tables whose rows change files
// call it again for every row, and it must then give the same files and the same aliases.
class DosLongNames : public ::testing::Test {
protected:
    // A fresh disk each time, for the tables that change it.
    void SetUp() override {
        // Only what lies in the root goes. The root itself stays, since the drive is mapped to its
        // path.
        for (const auto& entry : std::filesystem::directory_iterator(disk.path())) std::filesystem::remove_all(entry);
        for (const auto& name : bluebells) disk.file(name, name);
        disk.file(ete, "ete");
        disk.file("My Holiday.gif", "holiday");
        disk.file(longest, "longest");
        disk.file("photo.gif", "lower");
        // Differs from the file before it in case alone; the contents "lower" and "capital" say
        // which of the two an open reached.
        disk.file("Photo.gif", "capital");
        disk.file("A.GIF", "a");
        disk.file("c.jpeg", "c");
        disk.file("NOEXT", "");
        disk.file(".hidden.gif", "");
        disk.file("My Pictures/sub.gif", "sub");
        disk.dir("PICS");
        // Boots last, with the files in place. A name keeps its alias for as long as a run lasts,
        // so without a new boot the aliases of an earlier row could linger and BLUEBE~1.JPG might
        // no longer be bluebells_darker.jpg.
        boot(true);
    }
    void boot(bool long_names) {
        // The disk's root is the starting directory, so "C:*" and a bare "My Holiday.gif" both
        // mean the root. BIN is not made by SetUp, and the expected listings hold no such entry.
        pc::dos::boot(profile_on(disk, long_names), disk.path().string(), (disk.path() / "BIN/pictra").string());
    }
    // Asks the host for the exact spelling, past the case folding of the DOS functions, so it can
    // show that no second file differing only in case was made.
    bool there(const std::string& host_name) const { return std::filesystem::exists(disk.path() / host_name); }
    std::string content(const std::string& host_name) const { return data_test::read_bytes(disk.path() / host_name); }
    testing_support::TempDir disk;
};

TEST_F(DosLongNames, SearchTable) {
    struct Case {
        std::string pattern;
        uint8_t attributes;
        Names expected;
    };
    // In byte order of the host names: capitals, then small letters, then the name that starts
    // with C3. The directories and .hidden.gif are missing because attributes 0 asks for neither.
    const Names every_file = {"A.GIF", "My Holiday.gif", "NOEXT", "Photo.gif", bluebells[0], bluebells[1],
                              bluebells[2], bluebells[3], "c.jpeg", longest, "photo.gif", ete};
    // The attributes add to the plain files and do not filter them: with attr_directory "* *"
    // gains My Pictures, and with attr_hidden "*.gif" gains .hidden.gif. "*.*" also takes NOEXT,
    // which has no dot, while "*." takes only names without an extension. A subdirectory lists "."
    // and ".." when directories are asked for; the root has neither. A missing directory, or a
    // file used as one, gives an empty list.
    const std::vector<Case> cases = {
        {"C:\\*", 0, every_file},
        {"C:\\*.*", 0, every_file},
        {"C:*", 0, every_file},
        {"C:\\bluebells_*.jpg", 0, bluebells},
        {"C:\\BLUEBELLS_D?WN.JPG", 0, {"bluebells_dawn.jpg"}},
        {"C:\\bluebells_da*", 0, {bluebells[0], bluebells[1], bluebells[2]}},
        // As on DOS 7, the 8.3 name matches too: C~1.JPG is a JPEG.
        {"C:\\*.jpg", 0, {bluebells[0], bluebells[1], bluebells[2], bluebells[3], "c.jpeg"}},
        {"C:\\\xc3\xa9t\xc3\xa9*", 0, {ete}},
        {"C:\\* *", 0, {"My Holiday.gif", ete}},
        {"C:\\* *", attr_directory, {"My Holiday.gif", "My Pictures", ete}},
        {"C:\\photo.gif", 0, {"Photo.gif", "photo.gif"}},
        {"C:\\*.gif", 0, {"A.GIF", "My Holiday.gif", "Photo.gif", longest, "photo.gif", ete}},
        {"C:\\*.gif", attr_hidden, {".hidden.gif", "A.GIF", "My Holiday.gif", "Photo.gif", longest, "photo.gif", ete}},
        {"C:\\*", attr_directory,
         {"A.GIF", "My Holiday.gif", "My Pictures", "NOEXT", "PICS", "Photo.gif", bluebells[0], bluebells[1],
          bluebells[2], bluebells[3], "c.jpeg", longest, "photo.gif", ete}},
        {"C:\\*.", attr_directory, {"My Pictures", "NOEXT", "PICS"}},
        {"C:\\PICS", 0, {}},
        {"C:\\pics", attr_directory, {"PICS"}},
        {"C:\\My Pictures\\*", attr_directory, {".", "..", "sub.gif"}},
        {"C:\\my pictures\\*.GIF", 0, {"sub.gif"}},
        {"C:\\MYPICT~1\\*", 0, {"sub.gif"}},
        {"C:/My Pictures/*", 0, {"sub.gif"}},
        {"C:\\" + longest, 0, {longest}},
        {"C:\\Nowhere\\*", attr_directory, {}},
        {"C:\\A.GIF\\*", attr_directory, {}},
    };
    // The searches change nothing, so one disk serves all rows.
    for (const auto& c : cases) EXPECT_EQ(long_names(c.pattern, c.attributes), c.expected) << c.pattern;
}

TEST_F(DosLongNames, EachEntryComesWithItsAlias) {
    // The alias is the first six usable letters upper-cased, a tilde and a number counted in byte
    // order, and three letters of extension: bluebells_darker.jpg gives BLUEBE, ~1 and .JPG.
    EXPECT_EQ(both_names("C:\\bluebells*", 0), (NamePairs{{bluebells[0], "BLUEBE~1.JPG"},
                                                         {bluebells[1], "BLUEBE~2.JPG"},
                                                         {bluebells[2], "BLUEBE~3.JPG"},
                                                         {bluebells[3], "BLUEBE~4.JPG"}}));
    // The accented letters and the spaces drop out of the alias: of "Été à Paris" the letters t
    // and Paris remain, just the six that fit before ~1.
    EXPECT_EQ(both_names("C:\\*paris*", 0), (NamePairs{{ete, "TPARIS~1.GIF"}}));
    EXPECT_EQ(both_names("C:\\my*", attr_directory),
              (NamePairs{{"My Holiday.gif", "MYHOLI~1.GIF"}, {"My Pictures", "MYPICT~1"}}));
    // Both names upper-case to PHOTO.GIF and neither is written so, hence both get a number; the
    // capital P sorts first and takes ~1.
    EXPECT_EQ(both_names("C:\\*photo*", 0), (NamePairs{{"Photo.gif", "PHOTO~1.GIF"}, {"photo.gif", "PHOTO~2.GIF"}}));
    EXPECT_EQ(both_names("C:\\a.gif", 0), (NamePairs{{"A.GIF", "A.GIF"}}));
    EXPECT_EQ(both_names("C:\\nnn*", 0), (NamePairs{{longest, "NNNNNN~1.GIF"}}));
    // Size, date and attributes are those the 8.3 search gives.
    pc::dos::LongDirectorySearch wide;
    // Finds the same file through its alias, so that the two searches can be compared field by
    // field.
    pc::dos::DirectorySearch narrow;
    ASSERT_TRUE(wide.find_first("C:\\My Holiday.gif", 0));
    ASSERT_TRUE(narrow.find_first("C:\\MYHOLI~1.GIF", 0));
    // Seven bytes, the length of "holiday".
    EXPECT_EQ(wide.entry().size, 7u);
    EXPECT_EQ(wide.entry().size, narrow.entry().size);
    EXPECT_EQ(wide.entry().attributes, narrow.entry().attributes);
    EXPECT_EQ(wide.entry().date, narrow.entry().date);
    EXPECT_EQ(wide.entry().time, narrow.entry().time);
    // The search object is used again after a success; a failing find_first must replace its state
    // with the new error.
    EXPECT_FALSE(wide.find_first("C:\\nothing*", 0));
    EXPECT_EQ(wide.error(), ENOENT);
}

TEST_F(DosLongNames, OpenAndCreateByLongName) {
    EXPECT_EQ(read_all("C:\\" + ete, true), "ete");
    // Both accented letters come in the other case, é for É and À for à, and still find the file.
    EXPECT_EQ(read_all("C:\\\xc3\xa9t\xc3\xa9 \xc3\x80 PARIS.GIF", true), "ete");
    EXPECT_EQ(read_all("C:\\my pictures\\SUB.GIF", true), "sub");
    // One path may mix the forms: an alias for the directory, a host name for the file.
    EXPECT_EQ(read_all("C:\\MYPICT~1\\sub.gif", true), "sub");
    // The name written exactly so first; a name only its case tells from two
    // others names neither of them.
    EXPECT_EQ(read_all("C:\\photo.gif", true), "lower");
    EXPECT_EQ(read_all("C:\\Photo.gif", true), "capital");
    // Neither file has the alias PHOTO.GIF either, as they are PHOTO~1.GIF and PHOTO~2.GIF, so no
    // rule settles on one and the answer is ENOENT.
    EXPECT_EQ(read_all("C:\\PHOTO.GIF", true), "<error " + std::to_string(ENOENT) + ">");
    EXPECT_EQ(read_all("C:\\nowhere.gif", true), "<error " + std::to_string(ENOENT) + ">");

    {
        // The x is the C library's mode letter for a file that must not exist yet. The host file
        // gets the name just as written, spaces and small letters included.
        auto f = pc::dos::File::open_long("C:\\My Pictures\\bluebells at dusk.jpg", "wbx");
        ASSERT_TRUE(f) << f.error();
        dos_testing::put(f, "new");
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(content("My Pictures/bluebells at dusk.jpg"), "new");
    // A name there but for case is that file: no twin is made beside it.
    {
        // Nothing closes this file by hand: it is closed at the end of the block, which has to
        // come before the content is read back.
        auto f = pc::dos::File::open_long("C:\\my holiday.GIF", "wb");
        ASSERT_TRUE(f);
        dos_testing::put(f, "rewritten");
    }
    EXPECT_EQ(content("My Holiday.gif"), "rewritten");
    EXPECT_FALSE(there("my holiday.GIF"));

    struct Refused {
        std::string path;
        int error;
    };
    // 256 bytes is one more than a host name may have. The name with a zero byte is built with its
    // length, 10, because a plain C string would end at the zero and ask for "C:\a" instead.
    const Refused refused[] = {
        {"C:\\" + std::string(256, 'n'), ENAMETOOLONG},
        {"C:\\a*.gif", EINVAL},
        {"C:\\line\nbreak.gif", EINVAL},
        {std::string("C:\\a\0b.gif", 10), EINVAL},
        {"C:\\Nowhere\\new.gif", ENOENT},
        {"C:\\My Pictures", EISDIR},
    };
    // Taken before the loop and compared after it: a refused open for writing must not leave a new
    // file behind.
    const Names before = file_names_in(disk.path());
    for (const auto& r : refused) {
        auto f = pc::dos::File::open_long(r.path, "wb");
        EXPECT_FALSE(f) << r.path;
        EXPECT_EQ(f.error(), r.error) << r.path;
        // The error is reported twice, in the File and as the kernel's last error, and the two
        // must agree.
        EXPECT_EQ(pc::dos::last_error(), r.error) << r.path;
    }
    EXPECT_EQ(file_names_in(disk.path()), before);
}

TEST_F(DosLongNames, RenameTable) {
    struct Case {
        std::string from;
        std::string new_name;
        int error;
        // A null pointer means new_name itself. The loop reads this field only where error is 0,
        // so the "" of the refused rows is never used.
        const char* host_after;  // the source's host name afterwards ("" for the same)
    };
    // The new name is a single name, so a separator, an empty name, "." and ".." are refused. It
    // may differ from the source's own name in case, but not be identical, and may not match
    // another entry by name, by case or by alias: BLUEBE~2.JPG is bluebells_dawn.jpg, hence
    // EEXIST. 251 + 4 bytes make 255 and pass; 252 + 4 make 256 and are too long. NUL is a DOS
    // device and gives EACCES.
    const Case cases[] = {
        {"C:\\bluebells_darker.jpg", "bluebells at dusk.jpg", 0, "bluebells at dusk.jpg"},
        {"C:\\BLUEBE~1.JPG", "bluebells at dusk.jpg", 0, "bluebells at dusk.jpg"},
        {"C:\\bluebells_darker.jpg", "Bluebells_Darker.JPG", 0, "Bluebells_Darker.JPG"},  // its own case
        {"C:\\bluebells_darker.jpg", std::string(251, 'x') + ".jpg", 0, nullptr},
        {"C:\\bluebells_darker.jpg", "bluebells_darker.jpg", EEXIST, ""},
        {"C:\\bluebells_darker.jpg", "bluebells_dawn.jpg", EEXIST, ""},
        {"C:\\bluebells_darker.jpg", "BLUEBELLS_DAWN.JPG", EEXIST, ""},
        {"C:\\bluebells_darker.jpg", "BLUEBE~2.JPG", EEXIST, ""},
        {"C:\\bluebells_darker.jpg", "My Pictures", EEXIST, ""},
        {"C:\\bluebells_darker.jpg", "My Pictures/x.jpg", EINVAL, ""},
        {"C:\\bluebells_darker.jpg", "", EINVAL, ""},
        {"C:\\bluebells_darker.jpg", ".", EINVAL, ""},
        {"C:\\bluebells_darker.jpg", "..", EINVAL, ""},
        {"C:\\bluebells_darker.jpg", std::string("a\0b.jpg", 7), EINVAL, ""},
        {"C:\\bluebells_darker.jpg", std::string(252, 'x') + ".jpg", ENAMETOOLONG, ""},
        {"C:\\bluebells_darker.jpg", "NUL", EACCES, ""},
        {"C:\\missing.jpg", "x.jpg", ENOENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.new_name);
        // Each row starts from the full disk and a new boot, so bluebells_darker.jpg and its alias
        // BLUEBE~1.JPG are there again after an earlier row renamed the file.
        SetUp();
        const Names before = file_names_in(disk.path());
        EXPECT_EQ(pc::dos::long_rename_entry(c.from, c.new_name), c.error);
        if (c.error != 0) {
            EXPECT_EQ(file_names_in(disk.path()), before);
            // The neighbour is the file most rows could overwrite by mistake, so its content is
            // checked and not just its name.
            EXPECT_EQ(content("bluebells_dawn.jpg"), "bluebells_dawn.jpg");
            continue;
        }
        const std::string after = c.host_after ? c.host_after : c.new_name;
        EXPECT_TRUE(there(after));
        // The content is still the old name, which proves that this is the renamed file and not
        // one newly made.
        EXPECT_EQ(content(after), "bluebells_darker.jpg");
        EXPECT_EQ(file_names_in(disk.path()).size(), before.size());
        // The long-name search must show the new spelling at once, and only one entry for it.
        EXPECT_EQ(long_names("C:\\" + after, 0), Names{after});
    }
}

TEST_F(DosLongNames, RenameIntoAnotherDirectory) {
    // Unlike long_rename_entry, this takes a whole path as the target. Its directory may be
    // written in any case, while the last part becomes the new host name as it stands.
    EXPECT_EQ(pc::dos::long_rename_file("C:\\My Holiday.gif", "C:\\my pictures\\Summer 2026.gif"), 0);
    EXPECT_EQ(content("My Pictures/Summer 2026.gif"), "holiday");
    EXPECT_FALSE(there("My Holiday.gif"));
    // SUB.GIF differs only in case from the sub.gif there, so it counts as taken.
    EXPECT_EQ(pc::dos::long_rename_file("C:\\" + ete, "C:\\My Pictures\\SUB.GIF"), EEXIST);
    EXPECT_EQ(pc::dos::long_rename_file("C:\\" + ete, "C:\\Nowhere\\x.gif"), ENOENT);
    // A target that ends in a separator, or in "..", has no name to give the file.
    EXPECT_EQ(pc::dos::long_rename_file("C:\\" + ete, "C:\\My Pictures\\"), EINVAL);
    EXPECT_EQ(pc::dos::long_rename_file("C:\\" + ete, "C:\\My Pictures\\.."), EINVAL);
    // After the four refusals both the source and the file in its way are as they were.
    EXPECT_EQ(content(ete), "ete");
    EXPECT_EQ(content("My Pictures/sub.gif"), "sub");
    // A directory moves whole.
    EXPECT_EQ(pc::dos::long_rename_file("C:\\My Pictures", "C:\\PICS\\Old Pictures"), 0);
    EXPECT_EQ(content("PICS/Old Pictures/sub.gif"), "sub");
}

// A fault at each host call of a rename by long name, with each answer a host
// gives: the file is under its old name or its new one, whole, and the file
// that holds the name its case could mistake is never touched. EINVAL and
// ENOSYS are a file system without the no-replace flag: the rename then
// looks that nothing is there and renames.
TEST_F(DosLongNames, AFaultAtEveryCallOfARenameLosesNothing) {
    for (int error : {ENOSPC, EIO, EXDEV, EINVAL, ENOSYS}) {
        int failures = 0;
        // n picks which rename call fails. A run whose n is beyond the calls made meets no fault
        // and must succeed.
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE("error " + std::to_string(error) + " at call " + std::to_string(n));
            SetUp();
            pc::dos::inject_file_fault(FileFault::rename, n, error);
            const int result = pc::dos::long_rename_entry("C:\\bluebells_darker.jpg", "Bluebells_Dawn at dusk.jpg");
            // Disarmed before the checks, so that a fault not yet met cannot strike a later call.
            pc::dos::clear_file_faults();
            EXPECT_EQ(content("bluebells_dawn.jpg"), "bluebells_dawn.jpg");
            if (result == 0) {
                EXPECT_EQ(content("Bluebells_Dawn at dusk.jpg"), "bluebells_darker.jpg");
                EXPECT_FALSE(there("bluebells_darker.jpg"));
                continue;
            }
            ++failures;
            // The host's error comes back unchanged, as the result and as the last error.
            EXPECT_EQ(result, error);
            EXPECT_EQ(pc::dos::last_error(), error);
            EXPECT_EQ(content("bluebells_darker.jpg"), "bluebells_darker.jpg");
            EXPECT_FALSE(there("Bluebells_Dawn at dusk.jpg"));
        }
        // The way without the flag renames all the same.
        EXPECT_EQ(failures, error == EINVAL || error == ENOSYS ? 0 : 1) << error;
    }
    // A 8.3 rename takes the same way.
    SetUp();
    pc::dos::inject_file_fault(FileFault::rename, 1, EINVAL);
    EXPECT_EQ(pc::dos::rename_file("C:\\A.GIF", "C:\\B.GIF"), 0);
    EXPECT_EQ(content("B.GIF"), "a");
}

TEST_F(DosLongNames, DeleteByLongName) {
    EXPECT_EQ(pc::dos::long_remove_file("C:\\\xc3\xa9t\xc3\xa9 \xc3\xa0 paris.GIF"), 0);
    EXPECT_FALSE(there(ete));
    // The same name again: the file is gone, so the second delete finds nothing.
    EXPECT_EQ(pc::dos::long_remove_file("C:\\" + ete), ENOENT);
    EXPECT_EQ(pc::dos::long_remove_file("C:\\My Pictures"), EACCES);
    EXPECT_EQ(pc::dos::long_remove_file("C:\\PHOTO.GIF"), ENOENT);  // which of the two?
    EXPECT_EQ(pc::dos::long_remove_file("C:\\Photo.gif"), 0);
    // Deleting by the exact spelling takes that file alone; its twin in small letters stays.
    EXPECT_EQ(content("photo.gif"), "lower");
}

TEST_F(DosLongNames, DirectoriesByLongName) {
    EXPECT_EQ(pc::dos::long_make_directory("C:\\New Album"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(disk.path() / "New Album"));
    // A name that is there but for case counts as taken, whether it belongs to a directory or, as
    // in the next check, to a file.
    EXPECT_EQ(pc::dos::long_make_directory("C:\\new album"), EEXIST);
    EXPECT_EQ(pc::dos::long_make_directory("C:\\A.GIF"), EEXIST);
    EXPECT_EQ(pc::dos::long_make_directory("C:\\a*b"), EINVAL);
    EXPECT_EQ(pc::dos::long_make_directory("C:\\"), EEXIST);
    EXPECT_EQ(pc::dos::long_make_directory("C:\\Nowhere\\x"), ENOENT);
    // 255 bytes is the longest single name; the limit is on each part of the path, not on the path
    // as a whole.
    EXPECT_EQ(pc::dos::long_make_directory("C:\\New Album\\" + std::string(255, 'd')), 0);

    EXPECT_EQ(pc::dos::long_change_directory("C:\\my pictures"), 0);
    std::string current;
    // Drives count from 1 for A:, so 3 is C:, and 0 is the current drive. The answer has the
    // host's spelling, not the one given to the change, and carries neither drive letter nor
    // leading backslash.
    EXPECT_EQ(pc::dos::long_current_directory(3, current), 0);
    EXPECT_EQ(current, "My Pictures");
    // Both sets of functions share one current directory; the 8.3 side shows it by its alias.
    EXPECT_EQ(dos_testing::current_dir(3), "MYPICT~1");
    EXPECT_EQ(read_all("sub.gif", true), "sub");
    EXPECT_EQ(pc::dos::long_change_directory("C:\\A.GIF"), ENOTDIR);
    EXPECT_EQ(pc::dos::long_change_directory("C:\\Nowhere"), ENOENT);
    EXPECT_EQ(pc::dos::long_current_directory(1, current), ENODEV);  // A: is no drive here

    // The current directory cannot be removed, and that is reported before its being non-empty:
    // after the move to ".." the same call gives ENOTEMPTY.
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\My Pictures"), EBUSY);
    EXPECT_EQ(pc::dos::long_change_directory(".."), 0);
    EXPECT_EQ(pc::dos::long_current_directory(0, current), 0);
    // The root is the empty string, since the answer has no leading backslash.
    EXPECT_EQ(current, "");
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\My Pictures"), ENOTEMPTY);
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\A.GIF"), ENOTDIR);
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\"), EACCES);
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\New Album"), ENOTEMPTY);
    // The inner directory, named here in the other case, has to go first; only then can New Album
    // be removed.
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\NEW ALBUM\\" + std::string(255, 'D')), 0);
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\New Album"), 0);
    EXPECT_FALSE(there("New Album"));
}

TEST_F(DosLongNames, ThePathsTwoForms) {
    struct Case {
        std::string path;
        std::string short_form, long_form;
    };
    // Whatever form the path comes in, each part is replaced by its alias or its host spelling. A
    // ".." is resolved and does not appear in the result, and a relative path gains the drive and
    // the current directory.
    const Case cases[] = {
        {"C:\\MYPICT~1\\SUB.GIF", "C:\\MYPICT~1\\SUB.GIF", "C:\\My Pictures\\sub.gif"},
        {"C:\\my pictures\\sub.GIF", "C:\\MYPICT~1\\SUB.GIF", "C:\\My Pictures\\sub.gif"},
        {"C:\\" + ete, "C:\\TPARIS~1.GIF", "C:\\" + ete},
        {"C:\\BLUEBE~3.JPG", "C:\\BLUEBE~3.JPG", "C:\\bluebells_daylight.jpg"},
        {"C:\\c.jpeg", "C:\\C~1.JPG", "C:\\c.jpeg"},
        {"C:\\My Pictures\\..\\a.gif", "C:\\A.GIF", "C:\\A.GIF"},
        {"C:\\", "C:\\", "C:\\"},
        {"My Holiday.gif", "C:\\MYHOLI~1.GIF", "C:\\My Holiday.gif"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(pc::dos::long_path_form(c.path, PathForm::short_names, out), 0) << c.path;
        EXPECT_EQ(out, c.short_form) << c.path;
        EXPECT_EQ(pc::dos::long_path_form(c.path, PathForm::long_names, out), 0) << c.path;
        EXPECT_EQ(out, c.long_form) << c.path;
        // Each form names the same file for the other's functions.
        EXPECT_EQ(long_names(c.long_form == "C:\\" ? "C:\\PICS" : c.short_form, attr_directory).size(), 1u)
            << c.path;
    }
    // Filled beforehand, so that the empty string below proves a failed call clears it.
    std::string out = "left over";
    EXPECT_EQ(pc::dos::long_path_form("C:\\nowhere.gif", PathForm::long_names, out), ENOENT);
    EXPECT_EQ(out, "");
}

// names=dos: the long-name functions are absent as on a DOS without them, and
// change nothing; the 8.3 functions answer as ever.
TEST_F(DosLongNames, WithoutLongNamesOnlyThe83FunctionsAnswer) {
    // Patterns with and without directories and hidden files, in the root and below an alias, so
    // that a difference in any kind of 8.3 listing would show.
    const std::vector<std::pair<const char*, uint8_t>> searches = {
        {"C:\\*.*", 0}, {"C:\\*.*", attr_directory | attr_hidden}, {"C:\\*.JPG", 0}, {"C:\\MYPICT~1\\*.*", attr_directory},
        {"C:\\PHOTO*.GIF", 0}};
    std::vector<Names> with_long;
    // Recorded while long names are still on; the boot that follows turns them off for the rest of
    // the test.
    for (const auto& [pattern, attributes] : searches) with_long.push_back(search_names(pattern, attributes));
    boot(false);
    EXPECT_FALSE(pc::dos::long_names_available());
    for (size_t i = 0; i < searches.size(); ++i)
        EXPECT_EQ(search_names(searches[i].first, searches[i].second), with_long[i]) << searches[i].first;
    // Written out as well, since the comparison above would also pass if both listings were wrong
    // in the same way.
    EXPECT_EQ(search_names("C:\\*.JPG", 0),
              (Names{"BLUEBE~1.JPG", "BLUEBE~2.JPG", "BLUEBE~3.JPG", "BLUEBE~4.JPG", "C~1.JPG"}));
    EXPECT_EQ(search_names("C:\\PHOTO*.GIF", 0), (Names{"PHOTO~1.GIF", "PHOTO~2.GIF"}));
    // The alias is still worked out from the host name, so a file with a long name stays within
    // reach of the 8.3 open.
    EXPECT_EQ(read_all("C:\\TPARIS~1.GIF", false), "ete");

    // Every refusal below must leave the disk alone; the three checks at the end cover the files,
    // the current directory and PICS.
    const Names before = file_names_in(disk.path());
    pc::dos::LongDirectorySearch s;
    EXPECT_FALSE(s.find_first("C:\\*", attr_directory));
    EXPECT_EQ(s.error(), ENOSYS);
    auto f = pc::dos::File::open_long("C:\\new.gif", "wb");
    EXPECT_FALSE(f);
    EXPECT_EQ(f.error(), ENOSYS);
    // Even a file with a plain 8.3 name cannot be opened through the long-name function.
    EXPECT_FALSE(pc::dos::File::open_long("C:\\A.GIF", "rb"));
    EXPECT_EQ(pc::dos::long_rename_entry("C:\\A.GIF", "b.gif"), ENOSYS);
    EXPECT_EQ(pc::dos::long_rename_file("C:\\A.GIF", "C:\\b.gif"), ENOSYS);
    EXPECT_EQ(pc::dos::long_remove_file("C:\\A.GIF"), ENOSYS);
    EXPECT_EQ(pc::dos::long_make_directory("C:\\New"), ENOSYS);
    EXPECT_EQ(pc::dos::long_remove_directory("C:\\PICS"), ENOSYS);
    EXPECT_EQ(pc::dos::long_change_directory("C:\\PICS"), ENOSYS);
    std::string out;
    EXPECT_EQ(pc::dos::long_current_directory(0, out), ENOSYS);
    EXPECT_EQ(pc::dos::long_path_form("C:\\A.GIF", PathForm::long_names, out), ENOSYS);
    EXPECT_EQ(pc::dos::last_error(), ENOSYS);
    EXPECT_EQ(file_names_in(disk.path()), before);
    EXPECT_EQ(dos_testing::current_dir(0), "");
    EXPECT_TRUE(std::filesystem::is_directory(disk.path() / "PICS"));
}

// Needs no disk and no boot, as it only parses text. A profile that does not mention names has
// long names on.
TEST(DosLongNamesProfile, TheNamesKey) {
    std::string error;
    auto plain = pc::parse_machine_profile("", error);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->long_names);
    auto with = pc::parse_machine_profile("names=long", error);
    ASSERT_TRUE(with);
    EXPECT_TRUE(with->long_names);
    auto without = pc::parse_machine_profile("names=dos", error);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->long_names);
    EXPECT_FALSE(pc::parse_machine_profile("names=83", error));
    // The message has to list the values that are accepted, not just refuse the one given.
    EXPECT_NE(error.find("long or dos"), std::string::npos) << error;
}

}  // namespace
