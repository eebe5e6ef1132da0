/*
 * Turns DOS paths into a Location (a drive and host names below its root) and back. resolve()
 * walks a path one component at a time, looking each name up in the host directory reached so far,
 * so the names it has gathered must already be host names. host_of() and dos_path_of() render a
 * Location as either kind of path. dos_path() goes the other way, choosing the mapped drive whose
 * root lies closest to the file.
 */
#include "platform/dos/dos_paths.h"

#include <cerrno>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_long_name_match.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace pc::dos {
namespace detail {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive_prefix(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return false;
    char c = path[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Empty pieces are dropped, so leading, doubled and trailing separators don't count: "\DIR\\A"
// gives "DIR" and "A".
std::vector<std::string_view> split_components(std::string_view rest) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !is_separator(rest[end])) ++end;
        if (end > start) out.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

// Scans back to the last separator, but never into the drive prefix: "C:PIC.GIF" splits into "C:"
// and "PIC.GIF".
void split_last_component(std::string_view path, std::string_view& directory, std::string_view& last) {
    size_t cut = has_drive_prefix(path) ? 2 : 0;
    for (size_t i = path.size(); i > cut; --i) {
        if (is_separator(path[i - 1])) {
            cut = i;
            break;
        }
    }
    directory = path.substr(0, cut);
    last = path.substr(cut);
}

std::optional<Location> resolve(std::string_view path, bool allow_new, int& error, PathNames names) {
    Kernel& k = kernel_with_current_drives();
    error = 0;
    // A NUL inside the path would silently cut the host name short.
    if (path.find('\0') != std::string_view::npos) {
        error = EINVAL;
        return std::nullopt;
    }
    Location loc;
    loc.drive = k.default_drive;
    if (has_drive_prefix(path)) {
        // The prefix check admits only letters, which keeps the index within 0 to 25; "c:" gives
        // 2.
        loc.drive = upper_ascii(path.substr(0, 1))[0] - 'A';
        path.remove_prefix(2);
    }
    const Drive& drive = k.drives[static_cast<size_t>(loc.drive)];
    if (!drive.mapped || !is_host_directory(drive.root)) {
        error = ENOENT;
        return std::nullopt;
    }
    // "C:A.GIF" starts from the drive's current directory, "C:\A.GIF" from its root; a bare "C:"
    // names the current directory itself.
    if (path.empty() || !is_separator(path[0])) loc.components = drive.cwd;

    std::vector<std::string_view> parts = split_components(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        bool last = i + 1 == parts.size();
        if (part == ".") continue;
        // Works on the names gathered so far: with WORK, PICS current, "..\A.GIF" leads to WORK,
        // A.GIF.
        if (part == "..") {
            // The drive's root is as far up as a path can go.
            if (!loc.components.empty()) loc.components.pop_back();
            continue;
        }
        const bool long_names = names == PathNames::long_names;
        if (long_names && part.size() > longest_long_name) {
            error = ENAMETOOLONG;
            return std::nullopt;
        }
        std::string directory = host_of(loc);
        auto found = long_names ? long_host_name_for(directory, part) : host_name_for(directory, part);
        if (!found) {
            // Nothing means the directory could not be read, and errno must be looked at before
            // another call changes it; an empty name means it was read but has no such entry.
            error = errno == ENOTDIR ? ENOTDIR : (errno == EACCES ? EACCES : ENOENT);
            return std::nullopt;
        }
        if (!found->empty()) {
            // The host's spelling is kept, not the one typed, since the next lookup builds its
            // directory from it.
            loc.components.push_back(std::move(*found));
            if (!last && !is_host_directory(host_of(loc))) {
                error = host_exists(host_of(loc)) ? ENOTDIR : ENOENT;
                return std::nullopt;
            }
            continue;
        }
        // An unacceptable long name fails with its own error rather than the general ENOENT below.
        if (last && allow_new && long_names) {
            error = new_long_name_error(part);
            if (error != 0) return std::nullopt;
        }
        // Only the last component may be new, so a missing directory on the way still fails with
        // ENOENT, as does a wildcard.
        if (last && allow_new && part.find_first_of("*?") == std::string_view::npos) {
            loc.components.emplace_back(part);
            loc.exists = false;
            continue;
        }
        error = ENOENT;
        return std::nullopt;
    }
    return loc;
}

bool is_device_path(std::string_view path) {
    std::string_view directory, last;
    split_last_component(path, directory, last);
    std::string name = upper_ascii(last);
    // The whole component is compared: "C:\DIR\nul" is a device, "NUL.TXT" is not.
    if (name == "NUL" || name == "PRN" || name == "EMMXXXX0") return true;
    return name.size() == 4 && name.compare(0, 3, "LPT") == 0 && name[3] >= '1' && name[3] <= '3';
}

std::string host_of(const Location& location) {
    return host_join(kernel().drives[static_cast<size_t>(location.drive)].root, location.components);
}

std::string dos_path_of(const Location& location, PathNames names) {
    std::string out;
    out += static_cast<char>('A' + location.drive);
    out += ":\\";
    std::string directory = kernel().drives[static_cast<size_t>(location.drive)].root;
    for (size_t i = 0; i < location.components.size(); ++i) {
        const std::string& name = location.components[i];
        if (i > 0) out += '\\';
        out += names == PathNames::dos ? dos_name_in(directory, name) : name;
        // The host directory advances by host name even while DOS names are written out, because
        // the next dos_name_in() has to read the real directory.
        directory = host_join(directory, {name});
    }
    return out;
}

}  // namespace detail

std::optional<std::string> host_path(std::string_view path) {
    int error = 0;
    auto loc = detail::resolve(path, true, error);
    if (!loc) return std::nullopt;
    return detail::host_of(*loc);
}

std::optional<std::string> dos_path(std::string_view host_path) {
    using namespace detail;
    Kernel& k = kernel_with_current_drives();
    std::string canonical = canonical_host_path(std::string(host_path));
    int best = -1;
    size_t best_length = 0;
    std::vector<std::string> components;
    // C comes first and the length test is strict, so C wins when two drives share a root.
    // Otherwise the longest root wins: with C at /srv and D at /srv/pics, /srv/pics/a.gif belongs
    // to D, 9 characters against 4.
    for (int d : {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
        const Drive& drive = k.drives[static_cast<size_t>(d)];
        if (!drive.mapped || !host_path_within(canonical, drive.root, components)) continue;
        if (best < 0 || drive.root.size() > best_length) {
            best = d;
            best_length = drive.root.size();
        }
    }
    if (best < 0) return std::nullopt;
    // Matched again for the winner, as a later drive tried in the loop may have left its own
    // components here.
    host_path_within(canonical, k.drives[static_cast<size_t>(best)].root, components);
    return dos_path_of(Location{best, std::move(components), true}, PathNames::dos);
}

}  // namespace pc::dos
