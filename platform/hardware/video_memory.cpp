#include "platform/hardware/video_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace pc {
namespace {

// Pages of the host that read as zeros until written: a program that draws
// little pays neither for zeroing the whole memory and its window at its start
// nor for clearing them again, as a clear gives the written pages back. The
// window lies in the same mapping, after the memory.
class ZeroedPages {
public:
    ZeroedPages() {
        void* p = ::mmap(nullptr, mapped_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<uint8_t*>(p);
    }
    ~ZeroedPages() { ::munmap(data_, mapped_bytes); }
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    uint8_t* get() const { return data_; }
    std::span<uint8_t, max_window_bytes> window() const {
        return std::span<uint8_t, max_window_bytes>(data_ + video_memory_bytes, max_window_bytes);
    }
    void clear() {
        if (::madvise(data_, mapped_bytes, MADV_DONTNEED) != 0) std::memset(data_, 0, mapped_bytes);
    }

private:
    static constexpr size_t mapped_bytes = video_memory_bytes + max_window_bytes;
    uint8_t* data_ = nullptr;
};

struct VideoMemoryState {
    ZeroedPages memory;
    std::span<uint8_t, max_window_bytes> window = memory.window();
    // Memory and window hold only zeros: a clear to zero has nothing to do.
    bool blank = true;
    size_t base = 0;
    size_t window_bytes = max_window_bytes;
    ScreenGeometry geometry;
    std::array<DacEntry, 256> dac{};
    uint8_t write_index = 0, read_index = 0;
    int component = 0;  // 0 red, 1 green, 2 blue of the register being accessed
    uint8_t state = 0;
    DacEntry pending;   // a register's components are taken in together after blue
};

VideoMemoryState& state() {
    static VideoMemoryState s;
    return s;
}

// Copies between the window and video memory, wrapping at the memory's end.
void window_to_memory(VideoMemoryState& s) {
    if (s.blank) return;
    size_t first = std::min(s.window_bytes, video_memory_bytes - s.base);
    std::memcpy(s.memory.get() + s.base, s.window.data(), first);
    std::memcpy(s.memory.get(), s.window.data() + first, s.window_bytes - first);
}

void memory_to_window(VideoMemoryState& s) {
    if (s.blank) return;
    size_t first = std::min(s.window_bytes, video_memory_bytes - s.base);
    std::memcpy(s.window.data(), s.memory.get() + s.base, first);
    std::memcpy(s.window.data() + first, s.memory.get(), s.window_bytes - first);
}

uint8_t& component_of(DacEntry& e, int component) {
    return component == 0 ? e.red : component == 1 ? e.green : e.blue;
}

}  // namespace

std::span<const uint8_t> video_memory() {
    auto& s = state();
    window_to_memory(s);
    return std::span<const uint8_t>(s.memory.get(), video_memory_bytes);
}

void fill_video_memory(uint8_t value) {
    auto& s = state();
    if (s.blank && value == 0) return;
    if (value == 0) {
        s.memory.clear();
    } else {
        std::fill_n(s.memory.get(), video_memory_bytes, value);
        std::fill(s.window.begin(), s.window.end(), value);
    }
    s.blank = value == 0;
}

std::span<uint8_t> video_window() {
    auto& s = state();
    if (!s.geometry.graphics) return {};
    s.blank = false;  // whoever holds the window may write into it
    return std::span<uint8_t>(s.window).first(s.window_bytes);
}

void set_window(size_t base, size_t window_bytes) {
    auto& s = state();
    base %= video_memory_bytes;
    window_bytes = std::clamp<size_t>(window_bytes, 1, max_window_bytes);
    // The window already holds that part: writing it back and fetching it
    // again would leave it as it is.
    if (base == s.base && window_bytes == s.window_bytes) return;
    window_to_memory(s);
    s.base = base;
    s.window_bytes = window_bytes;
    memory_to_window(s);
}

size_t window_base() { return state().base; }

size_t window_size() { return state().window_bytes; }

void set_screen_geometry(const ScreenGeometry& geometry) { state().geometry = geometry; }

const ScreenGeometry& screen_geometry() { return state().geometry; }

const std::array<DacEntry, 256>& dac() { return state().dac; }

void set_dac_entry(int index, DacEntry entry) {
    entry.red &= 0x3F;
    entry.green &= 0x3F;
    entry.blue &= 0x3F;
    // The index wraps, so 256 addresses entry 0.
    state().dac[static_cast<size_t>(index & 0xFF)] = entry;
}

void dac_write_index(uint8_t index) {
    auto& s = state();
    s.write_index = index;
    // Setting an index abandons a half-written register: its components so far were only in
    // pending.
    s.component = 0;
    s.state = 0;
    s.pending = s.dac[index];
}

void dac_read_index(uint8_t index) {
    auto& s = state();
    s.read_index = index;
    // Reads and writes share this counter, so setting the read index also restarts the count for
    // data writes.
    s.component = 0;
    s.state = 3;
}

uint8_t dac_write_index_value() { return state().write_index; }

uint8_t dac_state() { return state().state; }

void dac_write_data(uint8_t value) {
    auto& s = state();
    component_of(s.pending, s.component) = static_cast<uint8_t>(value & 0x3F);
    if (++s.component < 3) return;
    s.dac[s.write_index] = s.pending;
    s.component = 0;
    // Wraps from 255 to 0. From index 0, 768 data writes fill all 256 registers and end at index 0
    // again.
    s.write_index = static_cast<uint8_t>(s.write_index + 1);
    s.pending = s.dac[s.write_index];
}

uint8_t dac_read_data() {
    auto& s = state();
    uint8_t value = component_of(s.dac[s.read_index], s.component);
    // The read index moves on only after blue, so three reads return one whole register.
    if (++s.component == 3) {
        s.component = 0;
        s.read_index = static_cast<uint8_t>(s.read_index + 1);
    }
    return value;
}

// The VGA BIOS's table: the 16 text colours, a grey ramp, then nine rings of 24
// hues (three intensities, each at three saturations), then eight blacks.
void load_default_dac() {
    auto& s = state();
    static constexpr uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // low, the three steps between, high
    static constexpr uint8_t rings[9][5] = {{0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                            {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                            {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // 16 text colours, 16 greys and 9 * 24 ring entries make 248; the loop at the end fills the
    // remaining 8.
    size_t i = 0;
    for (const auto& c : ega) s.dac[i++] = {c[0], c[1], c[2]};
    for (uint8_t g : greys) s.dac[i++] = {g, g, g};
    for (const auto& level : rings) {
        // Around the hue circle from blue: red rises, blue falls, green rises, red
        // falls, blue rises, green falls; five levels make four steps per leg.
        uint8_t rgb[3] = {level[0], level[0], level[4]};
        // The first hue of a ring is its blue; for the first ring that is entry 32 with 0, 0, 63.
        s.dac[i++] = {rgb[0], rgb[1], rgb[2]};
        static constexpr int legs[6][2] = {{0, +1}, {2, -1}, {1, +1}, {0, -1}, {2, +1}, {1, -1}};
        for (int leg = 0; leg < 6; ++leg) {
            int channel = legs[leg][0];
            // A fourth step on the last leg would repeat the starting blue. One start, five legs
            // of 4 and one of 3 make 24.
            int steps = leg == 5 ? 3 : 4;
            for (int step = 1; step <= steps; ++step) {
                // A rising channel climbs from level[1] to level[4], a falling one drops from
                // level[3] to level[0]. In the first ring red rises 16, 31, 47, 63, then blue
                // falls 47, 31, 16, 0.
                rgb[channel] = legs[leg][1] > 0 ? level[step] : level[4 - step];
                s.dac[i++] = {rgb[0], rgb[1], rgb[2]};
            }
        }
    }
    while (i < s.dac.size()) s.dac[i++] = {};
}

std::vector<uint8_t> screen_rgb() {
    // Going through video_memory() makes pixels still in the window part of the picture.
    auto memory = video_memory();
    const auto& s = state();
    const auto& g = s.geometry;
    std::vector<uint8_t> rgb;
    if (!g.graphics) return rgb;
    rgb.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 3);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            // Rows lie pitch bytes apart, which may differ from the width: with a pitch of 1024,
            // row 1 starts at byte 1024 even if 640 pixels are shown. Addresses past the end wrap.
            size_t at = (static_cast<size_t>(y) * static_cast<size_t>(g.pitch) + static_cast<size_t>(x)) %
                        video_memory_bytes;
            const DacEntry& e = s.dac[memory[at]];
            rgb.push_back(dac_to_8bit(e.red));
            rgb.push_back(dac_to_8bit(e.green));
            rgb.push_back(dac_to_8bit(e.blue));
        }
    }
    return rgb;
}

void reset_video_memory() {
    auto& s = state();
    fill_video_memory(0);
    s.base = 0;
    s.window_bytes = max_window_bytes;
    s.geometry = {};
    s.dac.fill({});
    s.write_index = s.read_index = 0;
    s.component = 0;
    s.state = 0;
    s.pending = {};
}

}  // namespace pc
