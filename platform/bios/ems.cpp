/*
 * Emulates an expanded-memory driver on top of host memory mappings. Booting creates one memory
 * file that holds the pool of pages and reserves an address range as the page frame; int67 then
 * hands pool pages out under handles and maps them over the frame's windows in place. The
 * functions work on one shared state, in which a pool page belongs either to one handle or to the
 * free list. Until boot_ems has installed the driver, calls are answered with an error.
 */
#include "platform/bios/ems.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

constexpr int physical_pages = 4;
constexpr size_t frame_bytes = physical_pages * ems_page_bytes;
constexpr int max_handles = 255;

constexpr uint8_t ok = 0x00;
constexpr uint8_t no_driver = 0x84;
constexpr uint8_t bad_handle = 0x83;
constexpr uint8_t no_free_handle = 0x85;
constexpr uint8_t more_than_total = 0x87;
constexpr uint8_t more_than_free = 0x88;
constexpr uint8_t zero_pages = 0x89;
constexpr uint8_t bad_logical_page = 0x8A;
constexpr uint8_t bad_physical_page = 0x8B;

// The pages live in one memory file; mapping a logical page into the frame maps
// that file's page over the frame's window, so the frame and the page are the
// same memory.
struct EmsState {
    bool present = false;
    int pool_fd = -1;
    int total_pages = 0;
    uint8_t* frame = nullptr;
    std::vector<int> free_pages;                              // pool page numbers
    std::array<std::optional<std::vector<int>>, max_handles + 1> handles;  // index 1..255
    std::array<int, physical_pages> mapped{-1, -1, -1, -1};   // pool page shown, -1 none
};

EmsState state;

// Reads errno, so it must be called directly after the failing call, before anything else can
// overwrite it.
void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Covers the window with fresh private zero memory. MAP_FIXED replaces the pool page shown there
// without moving the frame, so the address stays usable while nothing is mapped.
void map_blank(int physical) {
    void* at = state.frame + physical * ems_page_bytes;
    if (mmap(at, ems_page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        fail("unmapping an EMS page");
    state.mapped[static_cast<size_t>(physical)] = -1;
}

// The file offset is the page number times 16 KB: pool page 2 starts at 32768. On failure the
// entry in mapped keeps its old value and the caller answers 80h.
bool map_pool_page(int physical, int pool_page) {
    void* at = state.frame + physical * ems_page_bytes;
    off_t offset = static_cast<off_t>(pool_page) * ems_page_bytes;
    if (mmap(at, ems_page_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, state.pool_fd, offset) == MAP_FAILED)
        return false;
    state.mapped[static_cast<size_t>(physical)] = pool_page;
    return true;
}

std::vector<int>* handle_pages(uint16_t handle) {
    if (handle < 1 || handle > max_handles || !state.handles[handle]) return nullptr;
    return &*state.handles[handle];
}

// Nothing is taken until a free handle has been found, so an error answer leaves the pool as it
// was.
void allocate(Regs& r) {
    int wanted = r.bx;
    if (wanted == 0) return r.set_ah(zero_pages);
    if (wanted > state.total_pages) return r.set_ah(more_than_total);
    if (wanted > static_cast<int>(state.free_pages.size())) return r.set_ah(more_than_free);
    for (uint16_t h = 1; h <= max_handles; ++h) {
        if (state.handles[h]) continue;
        // Pages come off the back of the list. After a boot with 8 pages the list runs from 7 down
        // to 0, so a first request for 3 gets {2, 1, 0}, and its logical page 0 is pool page 2.
        std::vector<int> pages(state.free_pages.end() - wanted, state.free_pages.end());
        state.free_pages.resize(state.free_pages.size() - static_cast<size_t>(wanted));
        state.handles[h] = std::move(pages);
        r.dx = h;
        return r.set_ah(ok);
    }
    r.set_ah(no_free_handle);
}

void map(Regs& r) {
    std::vector<int>* pages = handle_pages(r.dx);
    if (!pages) return r.set_ah(bad_handle);
    int physical = r.al();
    if (physical >= physical_pages) return r.set_ah(bad_physical_page);
    if (r.bx == 0xFFFF) {
        map_blank(physical);
        return r.set_ah(ok);
    }
    if (r.bx >= pages->size()) return r.set_ah(bad_logical_page);
    if (!map_pool_page(physical, (*pages)[r.bx])) return r.set_ah(0x80);
    r.set_ah(ok);
}

void release(Regs& r) {
    std::vector<int>* pages = handle_pages(r.dx);
    if (!pages) return r.set_ah(bad_handle);
    for (int page : *pages) {
        // One page may be shown in several windows, so all four are checked. They are blanked
        // before the page goes back to the pool; otherwise the program could still write into a
        // page that another handle gets later.
        for (int p = 0; p < physical_pages; ++p)
            if (state.mapped[static_cast<size_t>(p)] == page) map_blank(p);
        // Give the memory back to the host; a page allocated again starts blank.
        fallocate(state.pool_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                  static_cast<off_t>(page) * ems_page_bytes, ems_page_bytes);
        state.free_pages.push_back(page);
    }
    state.handles[r.dx].reset();
    r.set_ah(ok);
}

}  // namespace

void int67(Regs& r) {
    if (!state.present) return r.set_ah(no_driver);
    switch (r.ah()) {
    case 0x40: r.set_ah(ok); break;
    case 0x41:
        r.bx = ems_frame_segment;
        r.set_ah(ok);
        break;
    case 0x42:
        r.bx = static_cast<uint16_t>(state.free_pages.size());
        r.dx = static_cast<uint16_t>(state.total_pages);
        r.set_ah(ok);
        break;
    case 0x43: allocate(r); break;
    case 0x44: map(r); break;
    case 0x45: release(r); break;
    default: r.set_ah(no_driver); break;
    }
}

bool ems_device_present() { return state.present; }

std::span<uint8_t> segment_memory(uint16_t segment) {
    if (segment == video_window_segment) return video_window();
    if (segment == video_rom_segment) return video_rom();
    if (!state.present || segment != ems_frame_segment) return {};
    return {state.frame, frame_bytes};
}

void boot_ems(bool present, int pages) {
    shutdown_ems();
    if (!present) return;
    int fd = memfd_create("pictra-ems", MFD_CLOEXEC);
    if (fd < 0) fail("creating the EMS memory");
    state.pool_fd = fd;
    if (ftruncate(fd, static_cast<off_t>(pages) * ems_page_bytes) != 0) {
        // shutdown_ems makes system calls of its own that may change errno, so the cause is saved
        // first.
        int e = errno;
        shutdown_ems();
        throw std::system_error(e, std::generic_category(), "sizing the EMS memory");
    }
    void* frame = mmap(nullptr, frame_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (frame == MAP_FAILED) {
        int e = errno;
        shutdown_ems();
        throw std::system_error(e, std::generic_category(), "reserving the EMS page frame");
    }
    state.frame = static_cast<uint8_t*>(frame);
    state.total_pages = pages;
    // Which pool pages a handle gets does not matter; taken from the back.
    for (int p = pages - 1; p >= 0; --p) state.free_pages.push_back(p);
    state.present = true;
}

// Copes with a half-finished boot: a null frame and a descriptor of -1 are skipped. Unmapping the
// whole range also removes pool pages still shown in it.
void shutdown_ems() {
    if (state.frame) munmap(state.frame, frame_bytes);
    if (state.pool_fd >= 0) close(state.pool_fd);
    state = EmsState{};
}

}  // namespace pc
