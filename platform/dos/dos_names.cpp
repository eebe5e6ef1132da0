/*
 * Gives every host name in a directory one 8.3 DOS name and finds host names from DOS or long
 * ones. name_directory does the naming; the lookups feed it a directory's host names, taken from a
 * kept reading while the directory's stamp still matches and read afresh otherwise. Aliases are
 * remembered per directory in the kernel state, so a name keeps its alias when the listing changes
 * around it. The lookups by component avoid full naming where the host names alone settle the
 * answer, and so must follow the same rules as name_directory. For them an empty optional means an
 * unreadable directory, an empty string that no single entry answers.
 */
#include "platform/dos/dos_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos_host.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_long_name_match.h"
#include "platform/dos/dos_state.h"
#include "platform/host/host_files.h"

namespace pc::dos::detail {
namespace {

constexpr size_t base_limit = 8;
constexpr size_t extension_limit = 3;

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A JPEG under one of the extensions that DOS's three letters cannot hold.
bool has_long_jpeg_extension(std::string_view host) {
    size_t dot = host.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext = lower_ascii(host.substr(dot + 1));
    // "jpe" would fit in three letters but is treated alike: PHOTO.JPE never counts as a real 8.3
    // name and is shown as PHOTO~1.JPG.
    return ext == "jpeg" || ext == "jpe" || ext == "jfif";
}

// Drops what DOS cannot hold instead of replacing it: blanks, dots and each byte of a UTF-8 letter
// outside ASCII vanish, so "Été à Paris" leaves "TPARIS".
std::string filtered_upper(std::string_view s) {
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
        if (is_dos_name_char(u)) out += static_cast<char>(u);
    }
    return out;
}

struct AliasParts {
    std::string base;
    std::string extension;
};

// Splits at the last dot, the earlier ones being filtered away. ".profile" has nothing before its
// dot, so it becomes base "_" with extension "PRO".
AliasParts alias_parts(std::string_view host) {
    size_t dot = host.rfind('.');
    AliasParts parts;
    parts.base = filtered_upper(host.substr(0, dot == std::string_view::npos ? host.size() : dot));
    if (parts.base.empty()) parts.base = "_";
    if (has_long_jpeg_extension(host)) {
        parts.extension = "JPG";
    } else if (dot != std::string_view::npos) {
        parts.extension = filtered_upper(host.substr(dot + 1));
        if (parts.extension.size() > extension_limit) parts.extension.resize(extension_limit);
    }
    return parts;
}

// The number eats into the base so that both fit in eight characters: MYPICTURES gives MYPICT~1
// for 1 and MYPIC~10 for 10.
std::string alias_candidate(const AliasParts& parts, unsigned long n) {
    std::string suffix = "~" + std::to_string(n);
    size_t keep = suffix.size() < base_limit ? base_limit - suffix.size() : 0;
    std::string out = parts.base.substr(0, keep) + suffix;
    if (!parts.extension.empty()) out += "." + parts.extension;
    return out;
}

}  // namespace

// Changes ASCII letters only, whatever the locale, so UTF-8 sequences stay whole and the length is
// the same.
std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool is_dos_name_char(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view punctuation = "!#$%&'()-@^_`{}~";
    return c != 0 && punctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

// Splits at the first dot; a second one lands in the extension, where it is no name character, so
// "A.B.C" fails. "NAME." fails for its empty extension, "." and ".." for their empty base.
bool is_valid_short_name(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > base_limit) return false;
    if (dot != std::string_view::npos) {
        std::string_view ext = name.substr(dot + 1);
        if (ext.empty() || ext.size() > extension_limit) return false;
        for (char c : ext)
            if (!is_dos_name_char(static_cast<unsigned char>(c))) return false;
    }
    for (char c : base)
        if (!is_dos_name_char(static_cast<unsigned char>(c))) return false;
    return true;
}

std::vector<NamedEntry> name_directory(std::vector<std::string> host_names,
                                       std::unordered_map<std::string, std::string>* remembered) {
    // Sorted order makes new alias numbers independent of the order in which the host lists the
    // directory. Duplicates must go, or they would count as clashes below.
    std::sort(host_names.begin(), host_names.end());
    host_names.erase(std::unique(host_names.begin(), host_names.end()), host_names.end());

    std::vector<NamedEntry> out(host_names.size());
    std::vector<std::string> upper(host_names.size());
    std::unordered_map<std::string, int> upper_count;
    for (size_t i = 0; i < host_names.size(); ++i) {
        out[i].host = host_names[i];
        upper[i] = upper_ascii(host_names[i]);
        ++upper_count[upper[i]];
    }

    // Real names first, so that no alias can take a name that exists on its own.
    std::unordered_set<std::string> taken;
    for (size_t i = 0; i < host_names.size(); ++i) {
        const std::string& host = host_names[i];
        // Of several names that differ only in case, just the one written all in upper case is
        // real; if none is, as with Readme.txt and readme.txt, all of them get aliases.
        bool real = is_valid_short_name(upper[i]) && !has_long_jpeg_extension(host) &&
                    (upper_count[upper[i]] == 1 || host == upper[i]);
        if (real) {
            out[i].dos = upper[i];
            taken.insert(upper[i]);
        }
    }

    // Aliases handed out earlier in the run stay with their names.
    if (remembered) {
        for (size_t i = 0; i < host_names.size(); ++i) {
            if (!out[i].dos.empty()) continue;
            auto known = remembered->find(host_names[i]);
            // A remembered alias gives way when a real name has since appeared that is spelled the
            // same; its owner then gets a new number below.
            if (known == remembered->end() || taken.count(known->second) != 0) continue;
            out[i].dos = known->second;
            taken.insert(known->second);
        }
    }

    // Names whose alias parts agree share a counter: every number below it is
    // taken already, so the search continues where the last one stopped.
    std::unordered_map<std::string, unsigned long> next_number;
    for (size_t i = 0; i < host_names.size(); ++i) {
        if (!out[i].dos.empty()) continue;
        AliasParts parts = alias_parts(host_names[i]);
        std::string key = parts.base + "." + parts.extension;
        // n refers to the counter in the map, so the increments below last for the next name with
        // this key. Different keys can still meet after cutting: MYPICTURES and MYPICTOLD both
        // start at MYPICT~1, which is why taken is checked as well.
        unsigned long& n = next_number.try_emplace(key, 1UL).first->second;
        std::string candidate = alias_candidate(parts, n);
        while (taken.count(candidate) != 0) candidate = alias_candidate(parts, ++n);
        ++n;
        taken.insert(candidate);
        out[i].dos = std::move(candidate);
    }
    if (remembered) {
        // Built anew from this listing, so entries that are gone lose their alias, and real names
        // are not stored because the first pass finds them again.
        remembered->clear();
        for (size_t i = 0; i < host_names.size(); ++i)
            if (out[i].dos != upper[i]) remembered->emplace(out[i].host, out[i].dos);
    }
    return out;
}

namespace {

// The kept reading of the directory a host path leads to, asked without
// opening it: a path that names the same directory, unchanged, has it.
KeptListing* kept_listing_at(const std::string& host_directory) {
    struct stat st {};
    if (host_files::stat(host_directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    return kept_listing(listing_stamp_of(st));
}

// The host names of an open directory: a kept reading while the directory is
// unchanged, else a fresh one, kept where that is safe. Null when it cannot be
// read; errno tells why.
KeptListing* host_names_of(int directory_fd, KeptListing& fresh) {
    struct stat before {};
    const bool stamped = host_files::fstat(directory_fd, &before) == 0;
    if (stamped) {
        if (KeptListing* kept = kept_listing(listing_stamp_of(before))) return kept;
    }
    // Taken before the names are read, so that may_keep_listing can weigh the start of the reading
    // against the directory's stamps.
    const timespec began = host_files::coarse_wall_clock();
    fresh = {};
    if (int error = host_files::entry_names(directory_fd, fresh.names); error != 0) {
        errno = error;
        return nullptr;
    }
    struct stat after {};
    // Without a stamp on both sides of the reading the names serve this call only and stay
    // unstamped.
    if (!stamped || host_files::fstat(directory_fd, &after) != 0) return &fresh;
    // Set even if the listing is not kept, because read_directory_fd needs the device and inode to
    // find the remembered aliases.
    fresh.stamped = true;
    fresh.stamp = listing_stamp_of(after);
    struct statfs filesystem {};
    if (host_files::fstatfs(directory_fd, &filesystem) == 0 &&
        may_keep_listing(listing_stamp_of(before), fresh.stamp, began, static_cast<long>(filesystem.f_type)))
        return &keep_listing(std::move(fresh));
    return &fresh;
}

}  // namespace

std::optional<std::vector<NamedEntry>> read_directory_fd(int directory_fd) {
    KeptListing fresh;
    KeptListing* listing = host_names_of(directory_fd, fresh);
    if (!listing) return std::nullopt;
    if (listing->entries) return listing->entries;
    // With no device and inode there is no key for the alias memory, so the names are worked out
    // from this listing alone.
    if (!listing->stamped) return name_directory(std::move(fresh.names));
    // Keyed by the directory itself, not its path, so two paths to one directory share their
    // aliases.
    auto& remembered =
        kernel().aliases[{static_cast<uint64_t>(listing->stamp.device), static_cast<uint64_t>(listing->stamp.inode)}];
    // A listing that is not kept can give its names away; a kept one passes a copy, since
    // read_host_names still answers from its names.
    if (listing == &fresh) return name_directory(std::move(fresh.names), &remembered);
    listing->entries = name_directory(listing->names, &remembered);
    return listing->entries;
}

std::optional<std::vector<NamedEntry>> read_directory(const std::string& host_directory) {
    // A listing kept by read_host_names may have no entries yet; it then goes on to
    // read_directory_fd, which fills them in.
    if (KeptListing* kept = kept_listing_at(host_directory); kept && kept->entries) return kept->entries;
    UniqueFd fd(host_files::open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    return read_directory_fd(fd.get());
}

std::optional<std::vector<std::string>> read_host_names(const std::string& host_directory) {
    if (KeptListing* kept = kept_listing_at(host_directory)) return kept->names;
    UniqueFd fd(host_files::open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    KeptListing fresh;
    KeptListing* listing = host_names_of(fd.get(), fresh);
    if (!listing) return std::nullopt;
    return listing == &fresh ? std::move(fresh.names) : listing->names;
}

const NamedEntry* find_component(const std::vector<NamedEntry>& entries, std::string_view component) {
    std::string wanted = upper_ascii(component);
    for (const auto& e : entries)
        if (e.dos == wanted) return &e;
    for (const auto& e : entries)
        if (e.host == component) return &e;
    return nullptr;
}

namespace {

// host upper-cased is upper, without making the upper-cased copy.
bool upper_cases_to(std::string_view host, std::string_view upper) {
    if (host.size() != upper.size()) return false;
    for (size_t i = 0; i < host.size(); ++i) {
        char c = host[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// The host name whose DOS name is the real 8.3 name upper, told from the host
// names alone: the one name that upper-cases to it, or of several the one
// written so; null when upper is no entry's real name.
const std::string* real_name_holder(const std::vector<std::string>& names, const std::string& upper) {
    // From here on the test matches the one for real names in name_directory; a change to either
    // must be made in both, or lookups and listings would disagree.
    if (!is_valid_short_name(upper)) return nullptr;
    const std::string* only = nullptr;
    const std::string* exact = nullptr;
    int count = 0;
    for (const std::string& name : names) {
        if (!upper_cases_to(name, upper)) continue;
        ++count;
        only = &name;
        if (name == upper) exact = &name;
    }
    const std::string* real = count == 1 ? only : exact;
    return real && !has_long_jpeg_extension(*real) ? real : nullptr;
}

}  // namespace

// Every alias holds a '~': a component or a name without one is answered from
// the host names alone, and only the others need the whole directory named (a
// start asks this of every directory above it, /tmp among them).
std::optional<std::string> host_name_for(const std::string& host_directory, std::string_view component) {
    const std::string wanted = upper_ascii(component);
    // Even a real name may hold a '~', but only full naming can tell it from an alias.
    if (wanted.find('~') != std::string::npos) {
        auto entries = read_directory(host_directory);
        if (!entries) return std::nullopt;
        const NamedEntry* found = find_component(*entries, component);
        return found ? found->host : std::string();
    }
    auto names = read_host_names(host_directory);
    if (!names) return std::nullopt;
    // Same order as find_component: the DOS name first, then the host name exactly as written.
    if (const std::string* real = real_name_holder(*names, wanted)) return *real;
    for (const std::string& name : *names)
        if (name == component) return name;
    return std::string();
}

// Tries the exact host name, then the DOS name or alias, then a match without regard to case.
// Unlike host_name_for, "readme.txt" beside README.TXT gives the entry written that way.
std::optional<std::string> long_host_name_for(const std::string& host_directory, std::string_view component) {
    auto names = read_host_names(host_directory);
    if (!names) return std::nullopt;
    if (std::find(names->begin(), names->end(), component) != names->end()) return std::string(component);
    auto named = host_name_for(host_directory, component);
    // Ends here on an unreadable directory as well as on a find; only an empty string goes on to
    // the comparison without case.
    if (!named || !named->empty()) return named;
    const std::string* only = nullptr;
    for (const std::string& name : *names) {
        if (!long_names_equal_ignoring_case(name, component)) continue;
        // A second match makes the name ambiguous, which is answered as not found instead of
        // picking one.
        if (only) return std::string();
        only = &name;
    }
    return only ? *only : std::string();
}

std::string dos_name_in(const std::string& host_directory, const std::string& host_name) {
    std::string upper = upper_ascii(host_name);
    // A name that is its own real 8.3 name needs no aliases worked out.
    if (!has_long_jpeg_extension(host_name)) {
        if (auto names = read_host_names(host_directory)) {
            const std::string* real = real_name_holder(*names, upper);
            const bool there = std::find(names->begin(), names->end(), host_name) != names->end();
            if (real && *real == host_name) return upper;
            // A name not there yet that fits 8.3 is given as its own, even if an existing entry
            // differs from it only in case.
            if (!there && is_valid_short_name(upper)) return upper;
        }
    }
    if (auto entries = read_directory(host_directory)) {
        for (const auto& e : *entries)
            if (e.host == host_name) return e.dos;
    }
    // Reached when the directory cannot be read or does not hold the name; one that does not fit
    // 8.3 comes back unchanged, so the result is not always a valid DOS name.
    return is_valid_short_name(upper) ? upper : host_name;
}

}  // namespace pc::dos::detail
