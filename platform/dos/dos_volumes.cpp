// Drives of removable volumes: without a drive list in the profile, C: is the
// host root and every volume mounted in a place for removable media (a USB
// stick, a camera's card, a disc) gets a letter of its own from D: on.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_mount_table.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace pc::dos {
namespace detail {
namespace {

constexpr int first_volume_drive = 3;  // D:

// File systems of the system itself, not of a medium, even where one is mounted
// in a place for media (a placeholder of an automounter, a RAM disk).
bool is_system_type(std::string_view type) {
    for (std::string_view system : {"autofs", "proc", "sysfs", "tmpfs", "ramfs", "devtmpfs", "devpts", "cgroup",
                                    "cgroup2", "securityfs", "debugfs", "tracefs", "pstore", "bpf", "mqueue",
                                    "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "efivarfs", "nsfs",
                                    "rpc_pipefs"})
        if (type == system) return true;
    return false;
}

bool is_optical(std::string_view type) { return type == "iso9660" || type == "udf"; }

// Nothing at all in ROOT/media or ROOT/run/media, where removable media are
// mounted (is_removable_place).
bool removable_places_empty(const std::string& root) {
    for (const char* place : {"/media", "/run/media"}) {
        const auto names = read_host_names(root + place);
        if (names && !names->empty()) return false;
    }
    return true;
}

// The places where desktops mount removable media: ROOT/media/NAME,
// ROOT/media/USER/NAME and ROOT/run/media/USER/NAME, for any USER.
bool is_removable_place(std::string_view mount_point, std::string_view root) {
    if (mount_point.substr(0, root.size()) != root) return false;
    mount_point.remove_prefix(root.size());
    std::vector<std::string_view> components;
    while (!mount_point.empty()) {
        if (mount_point[0] != '/') return false;
        mount_point.remove_prefix(1);
        size_t end = mount_point.find('/');
        components.push_back(mount_point.substr(0, end));
        mount_point = end == std::string_view::npos ? std::string_view() : mount_point.substr(end);
    }
    if (!components.empty() && components[0] == "media") return components.size() == 2 || components.size() == 3;
    return components.size() == 4 && components[0] == "run" && components[1] == "media";
}

// The drive (0 = A) for a volume new to this run: the profile's CD-ROM letter for
// a disc; else a letter not given yet in this run; else the lowest letter whose
// volume is gone. -1 when every letter is in use.
int drive_for_new_volume(const Kernel& k, bool optical) {
    const int cdrom = k.cdrom >= 'A' + first_volume_drive && k.cdrom <= 'Z' ? k.cdrom - 'A' : -1;
    if (optical && cdrom >= 0 && !k.drives[static_cast<size_t>(cdrom)].mapped) return cdrom;
    for (bool take_over : {false, true}) {
        for (int d = first_volume_drive; d < 26; ++d) {
            const Drive& drive = k.drives[static_cast<size_t>(d)];
            if (d != cdrom && !drive.mapped && (take_over || !drive.volume)) return d;
        }
    }
    return -1;
}

}  // namespace

void refresh_volumes(Kernel& k) {
    if (!k.mounts || !k.mounts->refresh()) return;
    // Of several file systems mounted on one place, the last one is what a look
    // there finds.
    std::map<std::string, std::string> topmost;
    for (const auto& v : k.mounts->volumes()) topmost[v.mount_point] = v.type;
    std::map<std::string, bool> mounted;  // mount point -> a disc; in mount point order
    for (const auto& [mount_point, type] : topmost)
        if (!is_system_type(type) && is_removable_place(mount_point, k.removable_root))
            mounted[mount_point] = is_optical(type);

    for (auto& drive : k.drives) {
        if (!drive.volume) continue;
        auto it = mounted.find(drive.root);
        const bool present = it != mounted.end();
        // A volume mounted again starts at its root: it may be another medium.
        if (present != drive.mapped) drive.cwd.clear();
        drive.mapped = present;
        if (!present) continue;
        drive.optical = it->second;
        mounted.erase(it);
    }
    for (const auto& [mount_point, optical] : mounted) {
        const int d = drive_for_new_volume(k, optical);
        if (d < 0) break;
        Drive& drive = k.drives[static_cast<size_t>(d)];
        drive = Drive{};
        drive.mapped = true;
        drive.volume = true;
        drive.optical = optical;
        drive.root = mount_point;
    }
}

void boot_volumes(Kernel& k, const std::string& mount_table, const std::string& removable_root, char cdrom) {
    k.mounts.emplace(mount_table.empty() ? std::string(host_mount_table) : mount_table);
    k.removable_root = canonical_host_path(removable_root.empty() ? std::string("/") : removable_root);
    if (k.removable_root == "/") k.removable_root.clear();
    k.cdrom = cdrom;
    if (const char* handed_down = std::getenv(inherited_volumes_variable)) {
        for (const auto& [letter, path] : inherited_items(handed_down)) {
            if (letter < 'A' + first_volume_drive) continue;
            Drive& drive = k.drives[static_cast<size_t>(letter - 'A')];
            auto normal = normal_mount_point(path);
            if (drive.volume || !normal || *normal != path || !is_removable_place(path, k.removable_root)) continue;
            bool held = false;
            for (const auto& other : k.drives) held = held || (other.volume && other.root == path);
            if (held) continue;
            drive.volume = true;
            drive.root = path;
        }
    }
    // On the host's own table every mount point is a directory that exists:
    // where the removable places hold none, nothing is mounted there, and the
    // table need not be read until the mounts change.
    const bool volume_handed_down =
        std::any_of(k.drives.begin(), k.drives.end(), [](const Drive& drive) { return drive.volume; });
    if (mount_table.empty() && !volume_handed_down && removable_places_empty(k.removable_root))
        k.mounts->watch_for_changes();
    refresh_volumes(k);
}

std::string inherited_volumes() {
    return inherited_text(kernel_with_current_drives(), [](const Drive& drive) -> std::optional<std::string> {
        if (!drive.volume) return std::nullopt;
        return drive.root;
    });
}

}  // namespace detail

std::vector<int> optical_drives() {
    const detail::Kernel& k = detail::kernel_with_current_drives();
    std::vector<int> out;
    for (int d = 0; d < 26; ++d) {
        const detail::Drive& drive = k.drives[static_cast<size_t>(d)];
        if (drive.volume && drive.mapped && drive.optical) out.push_back(d);
    }
    return out;
}

}  // namespace pc::dos
