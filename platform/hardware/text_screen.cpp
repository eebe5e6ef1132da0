#include "platform/hardware/text_screen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace pc {
namespace {

// Used both to create the segment and to recognise an inherited one by its link under
// /proc/self/fd.
constexpr const char* segment_name = "pictra-screen";

struct Segment {
    BiosData* data = nullptr;
    int fd = -1;
    bool created = false;
};

Segment segment;

// Until boot, and for code that runs outside a booted machine, a private blank
// screen keeps bios() valid.
BiosData& fallback() {
    static BiosData data{};
    return data;
}

void initialise(BiosData& d, bool mono) {
    std::memset(&d, 0, sizeof d);
    for (int i = 0; i < screen_columns * screen_rows; ++i) {
        d.cells[i * 2] = ' ';
        d.cells[i * 2 + 1] = 7;
    }
    d.cursor_start = 6;
    d.cursor_end = 7;
    d.video_mode = mono ? 7 : 3;
    d.last_row = screen_rows - 1;
}

// An inherited descriptor is only trusted when it really is our segment: the
// variable may be stale (a shell started from a program of the system, say).
int inherited_segment() {
    const char* value = std::getenv(shared_screen_variable);
    if (!value || !*value) return -1;
    int fd = -1;
    const char* end = value + std::strlen(value);
    auto [p, ec] = std::from_chars(value, end, fd);
    // The whole value has to be a number: "5x" parses as 5 but stops before the end and is
    // refused.
    if (ec != std::errc() || p != end || fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(sizeof(BiosData))) return -1;
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[256];
    // readlink() adds no terminator, so one byte is left for it.
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return -1;
    target[n] = 0;
    if (!std::strstr(target, segment_name)) return -1;
    return fd;
}

BiosData* map_segment(int fd) {
    void* p = mmap(nullptr, sizeof(BiosData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mapping the text screen");
    return static_cast<BiosData*>(p);
}

}  // namespace

BiosData& bios() { return segment.data ? *segment.data : fallback(); }

int text_screen_rows(const BiosData& screen) {
    // The byte is shared with every program on the screen: whatever it holds, the
    // height is one of the two there are; a screen that never set it (all
    // zeros) is the PC's own 80x25.
    return screen.last_row + 1 == fewest_screen_rows ? fewest_screen_rows : screen_rows;
}

int text_screen_rows() { return text_screen_rows(bios()); }

void set_text_screen_rows(int rows) {
    bios().last_row = static_cast<uint8_t>(std::clamp(rows, fewest_screen_rows, screen_rows) - 1);
    screen_changed();
}

void screen_changed() { ++bios().generation; }

bool attach_screen(bool mono) {
    // Detaching first releases an earlier mapping. If this process created it, the variable goes
    // too, so a second boot starts a fresh segment instead of joining its own old one.
    detach_screen();
    if (int fd = inherited_segment(); fd >= 0) {
        segment.data = map_segment(fd);
        segment.fd = fd;
        segment.created = false;
        return true;
    }
    // Deliberately without MFD_CLOEXEC: children inherit the descriptor.
    int fd = memfd_create(segment_name, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "creating the text screen");
    if (ftruncate(fd, sizeof(BiosData)) != 0) {
        // Saved because close() may overwrite errno.
        int e = errno;
        close(fd);
        throw std::system_error(e, std::generic_category(), "sizing the text screen");
    }
    try {
        segment.data = map_segment(fd);
    } catch (...) {
        close(fd);
        throw;
    }
    segment.fd = fd;
    segment.created = true;
    initialise(*segment.data, mono);
    // Named only once the cells are filled in, so a child never finds a blank mapping.
    setenv(shared_screen_variable, std::to_string(fd).c_str(), 1);
    return false;
}

void detach_screen() {
    if (!segment.data) return;
    munmap(segment.data, sizeof(BiosData));
    // A joined descriptor stays open and named, so a later attach can join it again.
    if (segment.created) {
        close(segment.fd);
        unsetenv(shared_screen_variable);
    }
    segment = Segment{};
}

bool screen_attached() { return segment.data != nullptr; }

}  // namespace pc
