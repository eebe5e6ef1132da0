// Draws the picture the shell shows through the viewer at its start and writes it
// as LOGO.IMG, a GIF89a file: a 320x200 screen of colour bands with the name in
// large light letters. Written at build time, so the picture is ours and reproducible.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int width = 320;
constexpr int height = 200;

// 5x7 letters of the name, one row of five bits each.
const std::array<std::array<uint8_t, 7>, 6> letters = {{
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
}};

std::vector<uint8_t> draw() {
    std::vector<uint8_t> pixels(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * width + x] = static_cast<uint8_t>(16 + (y * 200 / height + x / 32) % 200);
    constexpr int scale = 8, left = (width - 6 * 6 * scale) / 2 + scale / 2, top = (height - 7 * scale) / 2;
    for (int l = 0; l < 6; ++l)
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (letters[l][r] & (0x10 >> c))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            pixels[(top + r * scale + dy) * width + left + (l * 6 + c) * scale + dx] = 15;
    return pixels;
}

// The viewer fades a picture in and out one step of 1 per 100 ms, so the brightest
// component decides how long the shell's start shows the logo: the picture is
// kept at half intensity, which halves that wait.
constexpr int brightest = 127;

std::vector<uint8_t> palette() {
    std::vector<uint8_t> rgb(256 * 3);
    for (int i = 0; i < 256; ++i) {
        // 0-15 greys, then a sweep from deep blue through violet to amber.
        int r = i < 16 ? i * 17 : 40 + (i - 16) * 215 / 239;
        int g = i < 16 ? i * 17 : 20 + ((i - 16) * 3 % 160);
        int b = i < 16 ? i * 17 : 230 - (i - 16) * 200 / 239;
        rgb[i * 3] = static_cast<uint8_t>(r * brightest / 255);
        rgb[i * 3 + 1] = static_cast<uint8_t>(g * brightest / 255);
        rgb[i * 3 + 2] = static_cast<uint8_t>(b * brightest / 255);
    }
    rgb[15 * 3] = rgb[15 * 3 + 1] = rgb[15 * 3 + 2] = brightest;
    return rgb;
}

// Variable-length LZW codes packed least significant bit first, in sub-blocks.
class CodeWriter {
public:
    void put(unsigned code, int bits) {
        buffer_ |= static_cast<uint32_t>(code) << filled_;
        filled_ += bits;
        while (filled_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    std::vector<uint8_t> finish() {
        if (filled_ > 0) bytes_.push_back(static_cast<uint8_t>(buffer_));
        std::vector<uint8_t> blocks;
        for (size_t at = 0; at < bytes_.size(); at += 255) {
            size_t n = std::min<size_t>(255, bytes_.size() - at);
            blocks.push_back(static_cast<uint8_t>(n));
            blocks.insert(blocks.end(), bytes_.begin() + static_cast<long>(at), bytes_.begin() + static_cast<long>(at + n));
        }
        blocks.push_back(0);
        return blocks;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t buffer_ = 0;
    int filled_ = 0;
};

std::vector<uint8_t> compress(const std::vector<uint8_t>& pixels) {
    constexpr unsigned clear = 256, end = 257;
    CodeWriter out;
    std::unordered_map<uint32_t, unsigned> table;
    unsigned next = 258;
    int bits = 9;
    out.put(clear, bits);
    unsigned prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        uint32_t key = prefix << 8 | pixels[i];
        if (auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, bits);
        if (next == 4096) {
            out.put(clear, bits);
            table.clear();
            next = 258;
            bits = 9;
        } else {
            table.emplace(key, next);
            if (next == (1u << bits) && bits < 12) ++bits;
            ++next;
        }
        prefix = pixels[i];
    }
    out.put(prefix, bits);
    out.put(end, bits);
    return out.finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_logo OUT.IMG\n");
        return 2;
    }
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', width & 0xFF, width >> 8, height & 0xFF, height >> 8,
                                 0xF7, 0, 0};
    auto rgb = palette();
    file.insert(file.end(), rgb.begin(), rgb.end());
    const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, width & 0xFF, width >> 8, height & 0xFF, height >> 8, 0, 8};
    file.insert(file.end(), std::begin(descriptor), std::end(descriptor));
    auto data = compress(draw());
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(0x3B);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return out ? 0 : 1;
}
