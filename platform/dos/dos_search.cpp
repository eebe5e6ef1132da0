// Directory search by pattern and attribute, as DOS functions 4Eh and 4Fh do it.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_long_name_match.h"
#include "platform/dos/dos_long_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_waits.h"
#include "platform/host/host_files.h"
#include "platform/host/host_process.h"

namespace pc::dos {
namespace {

// A name in the blank-padded 8 + 3 form of a DOS directory entry. "." and ".."
// keep their dots in the base field, as on disk.
using PaddedName = std::array<char, 11>;

PaddedName pad_name(std::string_view name) {
    PaddedName out;
    out.fill(' ');
    size_t dot = (name == "." || name == "..") ? std::string_view::npos : name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = base[i];
    for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = ext[i];
    return out;
}

// The search template: '*' fills the rest of its field with '?', characters
// beyond a field's width are ignored.
PaddedName make_template(std::string_view pattern) {
    PaddedName out;
    out.fill(' ');
    std::string upper = detail::upper_ascii(pattern);
    std::string_view p(upper);
    size_t dot = (p == "." || p == "..") ? std::string_view::npos : p.find('.');
    auto fill = [&out](std::string_view part, size_t offset, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[offset + j] = '?';
                return;
            }
            out[offset + i] = part[i];
        }
    };
    fill(p.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(p.substr(dot + 1), 8, 3);
    return out;
}

bool matches(const PaddedName& pattern, const PaddedName& name) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

// An entry a search found, under both its names.
struct Listed {
    std::string host;
    std::string dos;
    uint8_t attributes = 0;
    uint64_t size = 0;
    uint16_t time = 0, date = 0;
};

void set_stamp(Listed& e, const struct stat& st) {
    struct tm t {};
    time_t when = st.st_mtime;
    if (!host_process::localtime_r(&when, &t)) return;
    int year = t.tm_year + 1900;
    // DOS dates run from 1980 to 2107.
    if (year < 1980) {
        e.date = (1 << 5) | 1;
        e.time = 0;
        return;
    }
    if (year > 2107) {
        e.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        e.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    e.date = static_cast<uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    e.time = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

uint32_t dos_size(uint64_t size) {
    return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(size);
}

// DOS shows an entry with hidden, system or directory bits only when the search
// asks for each of them.
bool wanted(uint8_t entry_attributes, uint8_t search_attributes) {
    uint8_t special = entry_attributes & (attr_hidden | attr_system | attr_directory);
    return (special & ~search_attributes) == 0;
}

uint64_t host_size(const struct stat& st) { return st.st_size < 0 ? 0 : static_cast<uint64_t>(st.st_size); }

// Whether an entry's names match the search's last component.
using NameTest = std::function<bool(std::string_view host, std::string_view dos)>;

// The entries of the directory the pattern's directory part names (with names
// of its kind) whose names pass the test and whose attributes the search asks
// for, "." and ".." first where DOS lists them. Nothing when the directory
// does not exist, with a C library error number in error.
std::optional<std::vector<Listed>> search(std::string_view pattern, uint8_t attributes, detail::PathNames names,
                                          const std::function<NameTest(std::string_view last)>& test_for,
                                          int& error) {
    using namespace detail;
    show_screen_before_waiting();
    std::string_view directory, last;
    split_last_component(pattern, directory, last);
    error = ENOENT;
    if (last.empty()) return std::nullopt;
    auto loc = resolve(directory, false, error, names);
    if (!loc) return std::nullopt;
    std::string host_directory = host_of(*loc);
    if (!is_host_directory(host_directory)) {
        error = ENOENT;
        return std::nullopt;
    }
    if (fault_due(FileFault::search, error)) return std::nullopt;
    const NameTest passes = test_for(last);
    std::vector<Listed> found;

    if (!loc->components.empty()) {
        Location parent = *loc;
        parent.components.pop_back();
        const std::pair<const char*, std::string> dots[] = {{".", host_directory}, {"..", host_of(parent)}};
        for (const auto& [name, host] : dots) {
            struct stat st {};
            if (!passes(name, name) || !wanted(attr_directory, attributes)) continue;
            if (host_files::stat(host.c_str(), &st) != 0) continue;
            Listed e;
            e.host = e.dos = name;
            e.attributes = attr_directory;
            set_stamp(e, st);
            found.push_back(std::move(e));
        }
    }

    // A directory the user may not read still has its way out: "." and ".."
    // stand, only its own entries are missing.
    UniqueFd dir(host_files::open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    auto listing = dir ? read_directory_fd(dir.get()) : std::nullopt;
    if (listing) {
        for (auto& entry : *listing) {
            if (!passes(entry.host, entry.dos)) continue;
            struct stat st {};
            // A dangling or looping link is not there for DOS.
            if (host_files::fstatat(dir.get(), entry.host.c_str(), &st, 0) != 0) continue;
            Listed e;
            if (S_ISDIR(st.st_mode)) {
                e.attributes = attr_directory;
            } else if (S_ISREG(st.st_mode)) {
                e.attributes = attr_archive;
                e.size = host_size(st);
            } else {
                continue;  // devices, pipes and sockets have no place on a DOS disk
            }
            if (entry.host[0] == '.') e.attributes |= attr_hidden;
            if (!wanted(e.attributes, attributes)) continue;
            e.host = std::move(entry.host);
            e.dos = std::move(entry.dos);
            set_stamp(e, st);
            found.push_back(std::move(e));
        }
    }
    error = found.empty() ? ENOENT : 0;
    return found;
}

}  // namespace

bool DirectorySearch::find_first(std::string_view pattern, uint8_t attributes) {
    entries_.clear();
    index_ = 0;
    int error = 0;
    auto found = search(pattern, attributes, detail::PathNames::dos, [](std::string_view last) -> NameTest {
        return [pattern_name = make_template(last)](std::string_view, std::string_view dos) {
            return matches(pattern_name, pad_name(dos));
        };
    }, error);
    if (!found) return false;
    for (auto& e : *found) {
        entries_.push_back(FoundEntry{std::move(e.dos), e.attributes, dos_size(e.size), e.time, e.date});
    }
    return !entries_.empty();
}

bool DirectorySearch::find_next() {
    if (index_ + 1 >= entries_.size()) return false;
    ++index_;
    return true;
}

const FoundEntry& DirectorySearch::entry() const {
    static const FoundEntry none;
    return index_ < entries_.size() ? entries_[index_] : none;
}

bool LongDirectorySearch::find_first(std::string_view pattern, uint8_t attributes) {
    entries_.clear();
    index_ = 0;
    if (!long_names_available()) {
        error_ = detail::fail(ENOSYS);
        return false;
    }
    auto found = search(pattern, attributes, detail::PathNames::long_names, [](std::string_view last) -> NameTest {
        return [last](std::string_view host, std::string_view dos) {
            return long_name_matches(last, host) || long_name_matches(last, dos);
        };
    }, error_);
    if (!found) return false;
    for (auto& e : *found)
        entries_.push_back(LongFoundEntry{std::move(e.host), std::move(e.dos), e.attributes, e.size, e.time, e.date});
    return !entries_.empty();
}

bool LongDirectorySearch::find_next() {
    if (index_ + 1 >= entries_.size()) return false;
    ++index_;
    return true;
}

const LongFoundEntry& LongDirectorySearch::entry() const {
    static const LongFoundEntry none;
    return index_ < entries_.size() ? entries_[index_] : none;
}

}  // namespace pc::dos
