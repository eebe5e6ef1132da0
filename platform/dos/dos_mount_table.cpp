#include "platform/dos/dos_mount_table.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/host_files.h"
#include "platform/host/host_process.h"

namespace pc::dos::detail {
namespace {

using Stamp = std::array<long long, 7>;

// What changes when a file is rewritten or replaced.
Stamp stamp_of(const struct stat& st) {
    return {static_cast<long long>(st.st_dev),          static_cast<long long>(st.st_ino),
            static_cast<long long>(st.st_size),         static_cast<long long>(st.st_ctim.tv_sec),
            static_cast<long long>(st.st_ctim.tv_nsec), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The field with its octal escapes decoded; nothing when an escape is broken or
// stands for a NUL, which no host name can hold.
std::optional<std::string> decode_field(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (i + 3 >= field.size()) return std::nullopt;
        int value = 0;
        for (size_t k = 1; k <= 3; ++k) {
            char digit = field[i + k];
            if (digit < '0' || digit > '7') return std::nullopt;
            value = value * 8 + (digit - '0');
        }
        if (value == 0 || value > 0377) return std::nullopt;
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

std::optional<MountedVolume> parse_line(std::string_view line) {
    // A NUL written out in a field would cut the name it is in.
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size() && fields.size() < 3) {
        while (i < line.size() && is_blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    if (fields.size() < 3 || fields[0].front() == '#') return std::nullopt;
    auto mount_point = decode_field(fields[1]);
    auto type = decode_field(fields[2]);
    if (!mount_point || !type) return std::nullopt;
    auto normal = normal_mount_point(*mount_point);
    if (!normal) return std::nullopt;
    return MountedVolume{std::move(*normal), std::move(*type)};
}

}  // namespace

std::optional<std::string> normal_mount_point(const std::string& path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    std::string out;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view component(path.data() + start, end - start);
        if (component == "." || component == "..") return std::nullopt;
        if (!component.empty()) {
            out += '/';
            out += component;
        }
        start = end + 1;
    }
    return out.empty() ? std::string("/") : out;
}

std::vector<MountedVolume> parse_mount_table(std::string_view text) {
    std::vector<MountedVolume> out;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto volume = parse_line(line)) out.push_back(std::move(*volume));
    }
    return out;
}

bool MountTable::changed() {
    if (!read_) return true;
    if (fd_) {
        // The kernel marks an open mount table with a priority event once the
        // mounts changed; looking clears the mark.
        pollfd watch{fd_.get(), POLLPRI, 0};
        if (host_process::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR))) return true;
        // The kernel's own table is never rewritten: its event says it all.
        if (path_ == host_mount_table) return false;
    }
    struct stat st {};
    return (host_files::stat(path_.c_str(), &st) == 0 ? stamp_of(st) : Stamp{}) != stamp_;
}

void MountTable::open_table() {
    read_ = true;
    volumes_.clear();
    stamp_ = {};
    // Non-blocking, so that a table that is a pipe without a writer or a
    // terminal does not stop the machine.
    fd_ = UniqueFd(host_files::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd_) return;
    struct stat st {};
    if (host_files::fstat(fd_.get(), &st) == 0) stamp_ = stamp_of(st);
}

void MountTable::watch_for_changes() { open_table(); }

void MountTable::read() {
    open_table();
    if (!fd_) return;
    // Read into room that doubles up to the limit: a table of a few lines is
    // not worth the pages of the whole limit at every start.
    std::string text;
    size_t length = 0;
    while (length < mount_table_read_limit) {
        if (length == text.size()) text.resize(std::min(mount_table_read_limit, std::max<size_t>(4096, text.size() * 2)));
        ssize_t n = host_files::read(fd_.get(), text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        length += static_cast<size_t>(n);
    }
    text.resize(length);
    // A table cut at the limit ends in the middle of a line, which would name a
    // shortened mount point.
    if (length == mount_table_read_limit) {
        size_t last_newline = text.rfind('\n');
        text.resize(last_newline == std::string::npos ? 0 : last_newline + 1);
    }
    volumes_ = parse_mount_table(text);
}

bool MountTable::refresh() {
    if (!changed()) return false;
    read();
    return true;
}

}  // namespace pc::dos::detail
