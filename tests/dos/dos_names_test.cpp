// The DOS names a directory's host names show as.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"
#include "tests/dos/dos_fixture.h"

namespace {

using pc::dos::detail::name_directory;

// Takes all names at once, because an alias depends on the other names in the directory. The map
// is keyed by host name, so the tables compare names without regard to their order.
std::map<std::string, std::string> dos_names_of(const std::vector<std::string>& host_names) {
    std::map<std::string, std::string> out;
    for (const auto& e : name_directory(host_names)) out[e.host] = e.dos;
    return out;
}

struct AliasCase {
    const char* what;
    std::vector<std::string> host_names;
    std::map<std::string, std::string> expected;
};

// A host name that fits 8.3 is shown upper-cased, unless it clashes with another or has a JPEG
// extension other than JPG. Anything else gets a number, counted separately for each shortened
// base and extension, in byte order of the host names.
TEST(DosNames, AliasTable) {
    // archive.html is cut to ARCHIV and HTM; "+++" and a name that starts with its only dot leave
    // no base, so an underscore takes its place. In the row of reserved names LONGNA~1 and
    // LONGNA~3 are real files, so the two long names get ~2 and ~4. From the tenth photograph on,
    // "~10" takes three characters and leaves five for the base, PHOTO~10, which keeps it within
    // eight.
    const std::vector<AliasCase> cases = {
        {"valid 8.3 names in any case show upper-cased",
         {"a.gif", "Readme.TXT", "noext", "UPPER.GIF", "x~y.j_g"},
         {{"a.gif", "A.GIF"}, {"Readme.TXT", "README.TXT"}, {"noext", "NOEXT"}, {"UPPER.GIF", "UPPER.GIF"},
          {"x~y.j_g", "X~Y.J_G"}}},
        {"long names, spaces, several dots, invalid characters",
         {"verylongname.gif", "my photo.gif", "a.b.c.gif", "archive.html", "a+b.gif", "+++.gif", "abc."},
         {{"verylongname.gif", "VERYLO~1.GIF"},
          {"my photo.gif", "MYPHOT~1.GIF"},
          {"a.b.c.gif", "ABC~1.GIF"},
          {"archive.html", "ARCHIV~1.HTM"},
          {"a+b.gif", "AB~1.GIF"},
          {"+++.gif", "_~1.GIF"},
          {"abc.", "ABC~1"}}},
        {"non-ASCII bytes are dropped from the alias",
         {"\xc3\xa9t\xc3\xa9.gif", "\xe6\x97\xa5\xe6\x9c\xac.jpg"},
         {{"\xc3\xa9t\xc3\xa9.gif", "T~1.GIF"}, {"\xe6\x97\xa5\xe6\x9c\xac.jpg", "_~1.JPG"}}},
        {"every JPEG extension aliases to JPG, even on a valid 8.3 name",
         {"photo.jpeg", "x.jpe", "pic.JFIF", "A.JPE", "b.jpg"},
         {{"photo.jpeg", "PHOTO~1.JPG"}, {"x.jpe", "X~1.JPG"}, {"pic.JFIF", "PIC~1.JPG"}, {"A.JPE", "A~1.JPG"},
          {"b.jpg", "B.JPG"}}},
        {"dot-files are named by the same rules",
         {".hidden", ".profile.gif"},
         {{".hidden", "_~1.HID"}, {".profile.gif", "PROFIL~1.GIF"}}},
        {"a case clash aliases all but the all-upper name",
         {"abc.gif", "ABC.GIF", "Abc.gif"},
         {{"ABC.GIF", "ABC.GIF"}, {"Abc.gif", "ABC~1.GIF"}, {"abc.gif", "ABC~2.GIF"}}},
        {"a case clash without an all-upper name aliases both",
         {"abc.gif", "Abc.gif"},
         {{"Abc.gif", "ABC~1.GIF"}, {"abc.gif", "ABC~2.GIF"}}},
        {"real names that look like aliases are reserved before aliases are handed out",
         {"longname1.gif", "longna~1.gif", "LONGNA~3.GIF", "longname2.gif"},
         {{"longna~1.gif", "LONGNA~1.GIF"},
          {"LONGNA~3.GIF", "LONGNA~3.GIF"},
          {"longname1.gif", "LONGNA~2.GIF"},
          {"longname2.gif", "LONGNA~4.GIF"}}},
        {"the base shrinks as the number grows",
         {"photograph_01.gif", "photograph_02.gif", "photograph_03.gif", "photograph_04.gif", "photograph_05.gif",
          "photograph_06.gif", "photograph_07.gif", "photograph_08.gif", "photograph_09.gif", "photograph_10.gif",
          "photograph_11.gif"},
         {{"photograph_01.gif", "PHOTOG~1.GIF"},
          {"photograph_02.gif", "PHOTOG~2.GIF"},
          {"photograph_03.gif", "PHOTOG~3.GIF"},
          {"photograph_04.gif", "PHOTOG~4.GIF"},
          {"photograph_05.gif", "PHOTOG~5.GIF"},
          {"photograph_06.gif", "PHOTOG~6.GIF"},
          {"photograph_07.gif", "PHOTOG~7.GIF"},
          {"photograph_08.gif", "PHOTOG~8.GIF"},
          {"photograph_09.gif", "PHOTOG~9.GIF"},
          {"photograph_10.gif", "PHOTO~10.GIF"},
          {"photograph_11.gif", "PHOTO~11.GIF"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos_names_of(c.host_names), c.expected) << c.what;
    }
}

TEST(DosNames, EntriesComeInByteOrderOfHostNames) {
    // Bytes compare as unsigned: B is 42, Z is 5A, a is 61 and the first byte of é is C3. Compared
    // as signed, é would come first.
    auto entries = name_directory({"b.gif", "\xc3\xa9.gif", "B.GIF", "a.gif", "Z.GIF"});
    std::vector<std::string> hosts;
    for (const auto& e : entries) hosts.push_back(e.host);
    EXPECT_EQ(hosts, (std::vector<std::string>{"B.GIF", "Z.GIF", "a.gif", "b.gif", "\xc3\xa9.gif"}));
}

TEST(DosNames, AliasesStayWhenTheDirectoryIsListedAgainOrGrowsLater) {
    testing_support::TempDir disk;
    // In byte order the capital H and L come before the small h and l, so the two bases alternate
    // in the listing and each keeps its own count.
    for (const char* name : {"Long Name One.gif", "long name two.gif", "Holiday.jpeg", "holiday.JPEG"})
        disk.file(name, "x");
    dos_testing::boot_on(disk);
    auto first = dos_testing::search_names("C:*.*", 0);
    EXPECT_EQ(first, (std::vector<std::string>{"HOLIDA~1.JPG", "LONGNA~1.GIF", "HOLIDA~2.JPG", "LONGNA~2.GIF"}));
    // Listing again must not hand out new numbers.
    EXPECT_EQ(dos_testing::search_names("C:*.*", 0), first);

    // Sorts after the others, so the first four entries can be compared in place.
    disk.file("zz another long name.gif", "x");
    auto grown = dos_testing::search_names("C:*.*", 0);
    ASSERT_EQ(grown.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(grown.begin(), grown.begin() + 4), first);
    EXPECT_EQ(grown[4], "ZZANOT~1.GIF");
}

TEST(DosNames, ANameKeepsItsAliasWhenAnEarlierNameArrivesDuringTheRun) {
    testing_support::TempDir disk;
    disk.file("pictra-main/data.gif", "mine");
    dos_testing::boot_on(disk);
    // pictra-main is alone at this point and takes ~1.
    EXPECT_EQ(dos_testing::search_names("C:*.*", pc::dos::attr_directory), (std::vector<std::string>{"PICTRA~1"}));
    // A sibling that sorts first would take ~1 in a fresh listing.
    disk.file("pictra-backup/data.gif", "other");
    // pictra-backup sorts first and so is listed first, but ~1 is taken for this run and it gets
    // ~2.
    EXPECT_EQ(dos_testing::search_names("C:*.*", pc::dos::attr_directory),
              (std::vector<std::string>{"PICTRA~2", "PICTRA~1"}));
    // A program that kept this path from before must still reach its own directory: "mine" and not
    // "other".
    auto file = pc::dos::File::open("C:\\PICTRA~1\\DATA.GIF", "rb");
    ASSERT_TRUE(file.is_open());
    uint8_t bytes[4] = {};
    EXPECT_EQ(file.read(bytes), 4u);
    EXPECT_EQ(std::string(bytes, bytes + 4), "mine");
    // A new run names the directory afresh, in sorted order.
    dos_testing::boot_on(disk);
    EXPECT_EQ(dos_testing::search_names("C:*.*", pc::dos::attr_directory),
              (std::vector<std::string>{"PICTRA~1", "PICTRA~2"}));
}

// What a path component or a host name is answered from the host names alone
// must be what the whole directory's names say.
TEST(DosNames, QuickAnswersAgreeWithTheWholeDirectorysNames) {
    using pc::dos::detail::dos_name_in;
    using pc::dos::detail::find_component;
    using pc::dos::detail::host_name_for;
    using pc::dos::detail::upper_ascii;
    // Each directory holds names that could mislead a short cut: twins that differ only in case,
    // JPEG extensions that share an alias, real names that look like aliases, and non-ASCII names.
    const std::vector<std::vector<std::string>> directories = {
        {"tmp", "work", "a.gif"},
        {"tmp", "TMP", "Tmp"},
        {"x.jpe", "X.JPE", "x.jpg", "photo.jpeg"},
        {"a~1.gif", "a long.gif", "A~1.GIF", "b~2"},
        {"Readme.TXT", "readme.txt", "README.TXT", "readme.txt.bak"},
        {"\xc3\xa9t\xc3\xa9.gif", "ete.gif", "long directory name"},
    };
    // Folds ASCII only, so the bytes of an accented letter stay whole.
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    for (const auto& names : directories) {
        testing_support::TempDir disk;
        for (const auto& name : names) disk.file("d/" + name, "x");
        dos_testing::boot_on(disk);
        const std::string directory = (disk.path() / "d").string();
        // The full listing is the reference; the two quick functions below have to give the same
        // answers.
        auto entries = pc::dos::detail::read_directory(directory);
        ASSERT_TRUE(entries);
        for (const auto& e : *entries) {
            EXPECT_EQ(dos_name_in(directory, e.host), e.dos) << e.host;
            for (const std::string& asked : {e.dos, lower(e.dos), e.host, upper_ascii(e.host), lower(e.host)}) {
                // The expected answer comes from the whole directory and not from e.host, because
                // a changed spelling can belong to another entry: with tmp, TMP and Tmp, the
                // lower-cased TMP is the host name of tmp.
                const auto* whole = find_component(*entries, asked);
                EXPECT_EQ(host_name_for(directory, asked), std::string(whole ? whole->host : "")) << asked;
            }
        }
        // An empty string means that the directory was read and has no such name. A directory that
        // cannot be read, as in the last check, gives no value at all.
        EXPECT_EQ(host_name_for(directory, "NOSUCH.GIF"), std::string());
        EXPECT_EQ(host_name_for(directory, "NOSUCH~1.GIF"), std::string());
        // A name that is not there gets no number: one that fits 8.3 is upper-cased, a long one
        // comes back as it was given.
        EXPECT_EQ(dos_name_in(directory, "missing.gif"), "MISSING.GIF");
        EXPECT_EQ(dos_name_in(directory, "missing long.gif"), "missing long.gif");
        EXPECT_FALSE(host_name_for((disk.path() / "none").string(), "A.GIF"));
    }
}

TEST(DosNames, ValidShortNames) {
    using pc::dos::detail::is_valid_short_name;
    // Up to eight characters, then optionally a dot and one to three more. "{}~!#$%&.'()" fills
    // both parts to the limit, 8 and 3, with permitted signs. Small letters pass, so a name can be
    // valid without being upper-case; a space, a plus, a second dot or an empty part does not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"A", true},        {"ABCDEFGH.IJK", true}, {"ABCDEFGHI", false}, {"A.ABCD", false}, {"A.", false},
        {".A", false},      {"A.B.C", false},       {"A B", false},       {"{}~!#$%&.'()", true},
        {"A+B", false},     {"", false},            {"@^_`-", true},      {"a.gif", true},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(is_valid_short_name(name), valid) << name;
}

}  // namespace
