// The drive table: which host directory each letter maps, each drive's current
// directory, the default drive and the running program's own DOS path.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/bios/multiplex.h"
#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_long_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/dos/dos_state.h"
#include "platform/machine_profile.h"

namespace pc::dos {
namespace detail {
namespace {

// The one kernel state, built on first use. Unlike kernel(), it does not boot, so boot() and
// fail() can use it freely.
Kernel& kernel_storage() {
    static Kernel k;
    return k;
}

// The error_code form does not throw; a working directory that cannot be read counts as the root.
std::string process_directory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string("/") : p.string();
}

std::string process_executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("/") : p.string();
}

// The drive whose root holds path most closely; C: before the others on a tie.
int drive_holding(const Kernel& k, const std::string& path) {
    int best = -1;
    size_t best_length = 0;
    std::vector<std::string> components;
    for (int d = 0; d < 26; ++d) {
        const Drive& drive = k.drives[static_cast<size_t>(d)];
        if (!drive.mapped || !host_path_within(path, drive.root, components)) continue;
        // A longer root is a closer one: for /home/u/src, a drive at /home/u beats one at /. With
        // equal roots the lowest letter wins, except that index 2, C:, displaces an earlier one.
        bool better = best < 0 || drive.root.size() > best_length || (drive.root.size() == best_length && d == 2);
        if (better) {
            best = d;
            best_length = drive.root.size();
        }
    }
    return best;
}

// Takes over the current directories a parent program handed down, for the
// drives that map the same way here.
void adopt_inherited_directories(Kernel& k, std::string_view text) {
    // The text comes from the environment, so each path must still be a directory under this
    // drive's root. An item that fails leaves the drive's current directory as it was.
    for (const auto& [letter, path] : inherited_items(text)) {
        Drive& drive = k.drives[static_cast<size_t>(letter - 'A')];
        std::vector<std::string> components;
        if (drive.mapped && !path.empty() && path[0] == '/' && host_path_within(path, drive.root, components) &&
            is_host_directory(path))
            drive.cwd = std::move(components);
    }
}

}  // namespace

Kernel& kernel() {
    Kernel& k = kernel_storage();
    // Code that runs before the machine's boot gets a kernel with the default profile. boot() sets
    // booted before its other work, so a call back into here from inside it does not boot again.
    if (!k.booted) boot(MachineProfile{}, process_directory(), process_executable());
    return k;
}

// For callers that look at the drive table: the volumes are refreshed first, so the answer
// reflects what is mounted now.
Kernel& kernel_with_current_drives() {
    Kernel& k = kernel();
    refresh_volumes(k);
    return k;
}

// Writes items such as C=/home/u;D=/mnt, leaving out drives for which path_of gives nothing.
// Percent signs and semicolons are escaped because the semicolon separates items: /a;b% becomes
// /a%3Bb%25. inherited_items reads this form back.
std::string inherited_text(const Kernel& k, const std::function<std::optional<std::string>(const Drive&)>& path_of) {
    std::string out;
    for (int d = 0; d < 26; ++d) {
        const auto path = path_of(k.drives[static_cast<size_t>(d)]);
        if (!path) continue;
        if (!out.empty()) out += ';';
        out += static_cast<char>('A' + d);
        out += '=';
        for (char c : *path) {
            if (c == '%')
                out += "%25";
            else if (c == ';')
                out += "%3B";
            else
                out += c;
        }
    }
    return out;
}

std::vector<std::pair<char, std::string>> inherited_items(std::string_view text) {
    std::vector<std::pair<char, std::string>> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(start, end - start);
        start = end + 1;
        // An item needs a letter, an equals sign and at least one character of path; a malformed
        // one is skipped without losing the rest.
        if (item.size() < 3 || item[1] != '=') continue;
        char letter = upper_ascii(item.substr(0, 1))[0];
        if (letter < 'A' || letter > 'Z') continue;
        std::string path;
        for (size_t i = 2; i < item.size(); ++i) {
            // One pass undoes one level of escaping: %253B gives %3B, not a semicolon. Any other
            // percent sign is kept as it stands. Adding 2 here and 1 in the loop steps over the
            // three characters.
            if (item.substr(i, 3) == "%25") {
                path += '%';
                i += 2;
            } else if (item.substr(i, 3) == "%3B") {
                path += ';';
                i += 2;
            } else {
                path += item[i];
            }
        }
        items.emplace_back(letter, std::move(path));
    }
    return items;
}

// Returns the code it records, so callers can write return fail(error). The successful paths here
// do not clear last_error, so it keeps the latest failure until the next boot.
int fail(int error) {
    kernel_storage().last_error = error;
    return error;
}

std::string inherited_directories() {
    return inherited_text(kernel_with_current_drives(), [](const Drive& drive) -> std::optional<std::string> {
        if (!drive.mapped) return std::nullopt;
        // A drive standing at its root is handed down too, as the root itself.
        return host_join(drive.root, drive.cwd);
    });
}

}  // namespace detail

void boot(const MachineProfile& profile, const std::string& start_directory, const std::string& executable) {
    using namespace detail;
    Kernel& k = kernel_storage();
    // Everything from an earlier boot is dropped here, current directories and last error
    // included.
    k = Kernel{};
    k.booted = true;
    set_disc_drives_source(optical_drives);
    k.dos_major = profile.dos_major;
    k.dos_minor = profile.dos_minor;
    k.oem = profile.oem;
    k.printers = profile.lpt;
    k.long_names = profile.long_names;

    std::vector<DriveMapping> mappings = profile.drives;
    if (mappings.empty()) mappings.push_back(DriveMapping{'C', "/"});
    for (const auto& m : mappings) {
        char letter = upper_ascii(std::string_view(&m.letter, 1))[0];
        if (letter < 'A' || letter > 'Z' || m.host_root.empty()) continue;
        Drive& drive = k.drives[static_cast<size_t>(letter - 'A')];
        if (drive.mapped) continue;  // the first mapping of a letter counts
        drive.mapped = true;
        drive.root = canonical_host_path(m.host_root);
    }
    // A drive list maps exactly what it names; without one the removable
    // volumes follow C:.
    if (profile.drives.empty()) boot_volumes(k, profile.mounts, profile.mount_root, profile.cdrom);

    k.executable = canonical_host_path(executable.empty() ? process_executable() : executable);
    // The program finds its data files through its own DOS path, so its
    // directory must lie on some drive.
    if (drive_holding(k, k.executable) < 0) {
        for (int d = 25; d >= 0; --d) {
            Drive& drive = k.drives[static_cast<size_t>(d)];
            if (drive.mapped || drive.volume) continue;
            drive.mapped = true;
            drive.root = host_parent(k.executable);
            break;
        }
    }

    std::string start = canonical_host_path(start_directory.empty() ? process_directory() : start_directory);
    // Every drive that contains the start directory gets it as its current directory, not just the
    // default one. With C: at / and D: at /home/u, starting in /home/u/src puts C: in home/u/src
    // and D: in src, and D: becomes the default. The other drives stay at their roots.
    for (auto& drive : k.drives) {
        std::vector<std::string> components;
        if (drive.mapped && host_path_within(start, drive.root, components)) drive.cwd = std::move(components);
    }
    int holder = drive_holding(k, start);
    // The start directory lies on no drive: C: becomes the default if it is mapped, otherwise the
    // first mapped letter.
    if (holder < 0) {
        holder = 2;
        if (!k.drives[2].mapped) {
            for (int d = 0; d < 26; ++d) {
                if (k.drives[static_cast<size_t>(d)].mapped) {
                    holder = d;
                    break;
                }
            }
        }
    }
    k.default_drive = holder;

    // After the start directory has been applied, so that what the parent handed down wins. The
    // default drive is not affected.
    if (const char* inherited = std::getenv(inherited_directories_variable)) adopt_inherited_directories(k, inherited);

    // Last, because the path is worked out from the finished drive table.
    if (auto p = dos_path(k.executable)) k.program_path = *p;
}

int default_drive() { return detail::kernel().default_drive; }

namespace {

// Drive 0 is the default drive, 1 is A: and so on. The result has no drive letter or leading
// backslash, so a drive at its root gives an empty string and true; false means no usable drive.
// Each step down is checked on the host, which can shorten the stored directory even though this
// is a query.
bool current_directory_named(int drive, std::string& out, detail::PathNames names) {
    using namespace detail;
    Kernel& k = kernel_with_current_drives();
    out.clear();
    int index = drive == 0 ? k.default_drive : drive - 1;
    if (index < 0 || index >= 26) return false;
    Drive& d = k.drives[static_cast<size_t>(index)];
    if (!d.mapped || !is_host_directory(d.root)) return false;
    std::string directory = d.root;
    for (size_t i = 0; i < d.cwd.size(); ++i) {
        std::string below = host_join(directory, {d.cwd[i]});
        auto names_there = read_host_names(directory);
        const bool found =
            names_there && std::find(names_there->begin(), names_there->end(), d.cwd[i]) != names_there->end();
        if (!found || !is_host_directory(below)) {
            // The directory went away under us: the nearest ancestor that is
            // still there becomes current, as DOS cannot show a missing one.
            d.cwd.resize(i);
            break;
        }
        if (!out.empty()) out += '\\';
        // A DOS name is looked up in its parent directory, which is why directory moves down only
        // after this.
        out += names == PathNames::dos ? dos_name_in(directory, d.cwd[i]) : d.cwd[i];
        directory = std::move(below);
    }
    return true;
}

// Moves the current directory of the drive the path resolves to and leaves the default drive
// alone. Nothing is stored until the directory is known to exist, so a failure keeps the old one.
// The components kept are host names, so both kinds of path share one current directory.
int change_directory_named(std::string_view path, detail::PathNames names) {
    using namespace detail;
    int error = 0;
    auto loc = resolve(path, false, error, names);
    if (!loc) return fail(error);
    std::string host = host_of(*loc);
    if (!is_host_directory(host)) return fail(host_exists(host) ? ENOTDIR : ENOENT);
    kernel().drives[static_cast<size_t>(loc->drive)].cwd = std::move(loc->components);
    return 0;
}

}  // namespace

bool current_directory(int drive, std::string& out) { return current_directory_named(drive, out, detail::PathNames::dos); }

int long_current_directory(int drive, std::string& out) {
    // Cleared before the first check, so a failure does not leave an old path in the caller's
    // string.
    out.clear();
    if (!long_names_available()) return detail::fail(ENOSYS);
    return current_directory_named(drive, out, detail::PathNames::long_names) ? 0 : detail::fail(ENODEV);
}

// Numbers drives as current_directory does, but tells why one cannot be used. An unmapped letter
// that has a volume counts as unmounted and still reports its root; one without a volume is no
// drive at all. It records no error.
DriveState drive_state(int drive) {
    using namespace detail;
    const Kernel& k = kernel_with_current_drives();
    const int index = drive == 0 ? k.default_drive : drive - 1;
    if (index < 0 || index >= 26) return {DriveLoss::no_drive, {}};
    const Drive& d = k.drives[static_cast<size_t>(index)];
    if (!d.mapped) return d.volume ? DriveState{DriveLoss::unmounted, d.root} : DriveState{DriveLoss::no_drive, {}};
    if (!is_host_directory(d.root)) return {DriveLoss::directory_missing, d.root};
    return {DriveLoss::none, d.root};
}

int change_directory(std::string_view path) { return change_directory_named(path, detail::PathNames::dos); }

int long_change_directory(std::string_view path) {
    if (!long_names_available()) return detail::fail(ENOSYS);
    return change_directory_named(path, detail::PathNames::long_names);
}

int last_error() { return detail::kernel().last_error; }

std::string program_path() {
    detail::Kernel& k = detail::kernel();
    // Tried again while empty, since a drive holding the program may have been missing at boot.
    // Once found, the path is kept.
    if (k.program_path.empty()) {
        if (auto p = dos_path(k.executable)) k.program_path = *p;
    }
    return k.program_path;
}

std::string program_directory() {
    std::string path = program_path();
    size_t slash = path.rfind('\\');
    // The backslash stays, so a file name can be appended directly: C:\GAMES\PLAY.EXE gives
    // C:\GAMES\. A path without one, such as an empty path, comes back unchanged.
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

}  // namespace pc::dos
