#pragma once
// Directory search of the DOS kernel (functions 4Eh/4Fh) and the file
// attributes it reports.
//
// Names: a host name that, upper-cased, is a valid 8.3 name and unique in its
// directory shows upper-cased (an all-upper-case one keeps its name even beside
// a differently cased twin); every other name shows as an alias BASE~N.EXT, and
// .jpeg, .jpe and .jfif always alias with the extension JPG. Host names starting
// with '.' are hidden entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

constexpr uint8_t attr_readonly = 0x01;
constexpr uint8_t attr_hidden = 0x02;
constexpr uint8_t attr_system = 0x04;
constexpr uint8_t attr_volume = 0x08;
constexpr uint8_t attr_directory = 0x10;
constexpr uint8_t attr_archive = 0x20;

struct FoundEntry {
    std::string name;  // DOS name: upper-cased 8.3 or alias, "." and ".." as DOS shows them
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t time = 0, date = 0;  // DOS packed forms
};

// Entries come in sorted host-name order. The pattern's last component may hold
// the wildcards * and ? with DOS's 8.3 matching. With search attribute 0 only
// ordinary files match; hidden (host dot-files), system and directory entries match
// only when their bit is in the search attribute. "." and ".." appear as on DOS:
// in every directory but a drive's root, also one whose entries cannot be read. Regular files carry attr_archive;
// links are followed, and an entry whose link leads nowhere, a device, pipe or
// socket is not listed. find_first is false when nothing matches or the
// directory does not exist.
class DirectorySearch {
public:
    bool find_first(std::string_view pattern, uint8_t attributes);
    bool find_next();
    // The current match; an empty entry when there is none.
    const FoundEntry& entry() const;

private:
    std::vector<FoundEntry> entries_;
    size_t index_ = 0;
};

// An entry as the long-name search (functions 714Eh/714Fh) finds it.
struct LongFoundEntry {
    std::string long_name;   // the host name, its bytes as the host has them; "." and ".."
    std::string short_name;  // the name DirectorySearch shows for it: 8.3 name or alias
    uint8_t attributes = 0;
    uint64_t size = 0;  // the whole size, beyond 4 GiB too
    uint16_t time = 0, date = 0;
};

// Directory search with long names, as DOS 7's 714Eh/714Fh: the same entries,
// order and search attributes as DirectorySearch, each with its host name. The
// pattern's directory part is a long-name path (dos_paths.h, PathNames); its
// last component matches an entry when it matches the host name or the 8.3 name
// as long names match (dos_long_name_match.h: '*' any run, dots included,
// case ignored), so "*.jpg" finds "c.jpeg" (C~1.JPG) as DOS 7 does.
// Without long names (long_names_available()) find_first finds nothing and
// error() is ENOSYS, as on a DOS that lacks the functions.
class LongDirectorySearch {
public:
    bool find_first(std::string_view pattern, uint8_t attributes);
    bool find_next();
    // The current match; an empty entry when there is none.
    const LongFoundEntry& entry() const;
    // Why find_first found nothing: ENOSYS, ENOENT (no match, no such
    // directory), ENAMETOOLONG, or a fault's error.
    int error() const { return error_; }

private:
    std::vector<LongFoundEntry> entries_;
    size_t index_ = 0;
    int error_ = 0;
};

}  // namespace pc::dos
