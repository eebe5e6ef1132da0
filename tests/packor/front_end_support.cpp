#include "tests/packor/front_end_support.h"

#include <algorithm>
#include <stdexcept>
#include <iterator>
#include <memory>

#include "convert/packor/packor_run.h"
#include "platform/machine.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"

namespace front_end_test {
namespace {

// Codes of one width, least significant bit first, in sub-blocks.
class CodeWriter {
public:
    void put(unsigned code, int width) {
        acc_ |= static_cast<uint64_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    std::string blocks() {
        if (bits_ > 0) bytes_.push_back(static_cast<char>(acc_ & 0xFF));
        std::string out;
        for (size_t i = 0; i < bytes_.size(); i += 255) {
            const size_t n = std::min<size_t>(255, bytes_.size() - i);
            out += static_cast<char>(n);
            out.append(bytes_, i, n);
        }
        out += '\0';
        return out;
    }

private:
    uint64_t acc_ = 0;
    int bits_ = 0;
    std::string bytes_;
};

void put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// Pixel (x, y) of the test picture: an index into a 256-entry ramp palette.
uint8_t pixel(int x, int y, int width, int height) {
    return static_cast<uint8_t>((x * 255 / std::max(1, width - 1) + y * 255 / std::max(1, height - 1)) / 2);
}

std::vector<int> file_row_order(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < height; y += step) rows.push_back(y);
    return rows;
}

// Every pixel a literal 9-bit code, with a clear code often enough that the
// code width never grows: a plain but valid LZW stream.
std::string build_gif(int width, int height, bool interlaced, std::optional<int> end_after) {
    std::string s = "GIF89a";
    put16(s, width);
    put16(s, height);
    s += static_cast<char>(0xF7);  // global table of 256 entries
    s += '\0';
    s += '\0';
    for (int i = 0; i < 256; ++i) {
        s += static_cast<char>(i);
        s += static_cast<char>(255 - i);
        s += static_cast<char>((i * 3) & 0xFF);
    }
    s += ',';
    put16(s, 0);
    put16(s, 0);
    put16(s, width);
    put16(s, height);
    s += static_cast<char>(interlaced ? 0x40 : 0);
    s += static_cast<char>(8);
    CodeWriter codes;
    int since_clear = 0;
    int written = 0;
    for (int y : file_row_order(height, interlaced)) {
        for (int x = 0; x < width; ++x) {
            if (end_after && written == *end_after) break;
            if (since_clear == 0) codes.put(256, 9);
            codes.put(pixel(x, y, width, height), 9);
            since_clear = (since_clear + 1) % 200;
            ++written;
        }
    }
    codes.put(257, 9);
    s += codes.blocks();
    s += ';';
    return s;
}

[[noreturn]] void throw_error(j_common_ptr cinfo) {
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    throw std::runtime_error(buffer);
}

}  // namespace

std::string gif_file(int width, int height, bool interlaced) { return build_gif(width, height, interlaced, {}); }

std::string gif_file_ending_early(int width, int height, int pixels) {
    return build_gif(width, height, false, pixels);
}

int run_packor(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "packor");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
        return packor::packor_main(static_cast<int>(arguments.size()), argv.data());
    } catch (const pc::ProgramExit& e) {
        return e.status;
    }
}

JpegHeader read_jpeg_header(const std::filesystem::path& file) {
    JpegHeader header;
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        header.error = "cannot open";
        return header;
    }
    jpeg_error_mgr err;
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = throw_error;
    jpeg_create_decompress(&cinfo);
    try {
        jpeg_stdio_src(&cinfo, in.get());
        jpeg_read_header(&cinfo, TRUE);
        header.width = cinfo.image_width;
        header.height = cinfo.image_height;
        header.components = cinfo.num_components;
        header.colour_space = cinfo.jpeg_color_space;
        header.progressive = cinfo.progressive_mode != 0;
        header.restart_interval = cinfo.restart_interval;
        for (int c = 0; c < cinfo.num_components && c < 4; ++c) {
            header.h_samp[c] = cinfo.comp_info[c].h_samp_factor;
            header.v_samp[c] = cinfo.comp_info[c].v_samp_factor;
            header.quant_tbl_no[c] = cinfo.comp_info[c].quant_tbl_no;
        }
        for (int t = 0; t < NUM_QUANT_TBLS; ++t)
            if (const JQUANT_TBL* q = cinfo.quant_tbl_ptrs[t])
                header.quant_tables[t].assign(std::begin(q->quantval), std::end(q->quantval));
        header.ok = true;
    } catch (const std::exception& e) {
        header.error = e.what();
    }
    jpeg_destroy_decompress(&cinfo);
    return header;
}

std::vector<Marker> jpeg_markers(const std::filesystem::path& file) {
    const std::string bytes = testing_support::file_contents(file);
    auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    std::vector<Marker> markers;
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        if (at(i) != 0xFF) {
            ++i;  // entropy-coded data
            continue;
        }
        const uint8_t code = at(i + 1);
        // Stuffed zero bytes, fill bytes and restart markers belong to the data.
        if (code == 0x00 || code == 0xFF || (code >= 0xD0 && code <= 0xD7)) {
            i += code == 0xFF ? 1 : 2;
            continue;
        }
        Marker m;
        m.code = code;
        i += 2;
        if (code != 0xD8 && code != 0xD9 && i + 1 < bytes.size()) {
            const size_t length = static_cast<size_t>(at(i)) << 8 | at(i + 1);
            if (length < 2 || i + length > bytes.size()) break;
            for (size_t k = 2; k < length; ++k) m.payload.push_back(at(i + k));
            i += length;
        }
        markers.push_back(std::move(m));
    }
    return markers;
}

std::vector<uint8_t> marker_codes(const std::vector<Marker>& markers) {
    std::vector<uint8_t> codes;
    for (const Marker& m : markers) codes.push_back(m.code);
    return codes;
}

bool screen_shows(const std::string& text) {
    for (int y = 1; y <= 25; ++y)
        if (testing_support::row_text(y).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace front_end_test
