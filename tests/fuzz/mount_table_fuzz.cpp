// libFuzzer entry for the reader of the host's mount table: any bytes as the
// table. Every entry read must be an absolute mount point in its normal form
// and a type, neither holding a NUL; and a table written back from the entries,
// with the table's own escapes, must read as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_mount_table.h"

namespace {

using pc::dos::detail::MountedVolume;

// A field as the kernel writes it: blanks, line ends and backslashes as octal.
std::string escaped(std::string_view field) {
    std::string out;
    for (char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\\') {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += octal;
        } else {
            out += c;
        }
    }
    return out;
}

bool same(const std::vector<MountedVolume>& a, const std::vector<MountedVolume>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mount_point != b[i].mount_point || a[i].type != b[i].type) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<MountedVolume> volumes = pc::dos::detail::parse_mount_table(text);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (volumes.size() > lines) std::abort();
    std::string rewritten;
    for (const MountedVolume& v : volumes) {
        if (v.mount_point.empty() || v.mount_point.front() != '/' || v.type.empty()) std::abort();
        if (v.mount_point.find('\0') != std::string::npos || v.type.find('\0') != std::string::npos) std::abort();
        if (pc::dos::detail::normal_mount_point(v.mount_point) != v.mount_point) std::abort();
        rewritten += "dev " + escaped(v.mount_point) + " " + escaped(v.type) + " rw 0 0\n";
    }
    if (!same(pc::dos::detail::parse_mount_table(rewritten), volumes)) std::abort();
    return 0;
}
