/*
 * Makes the GIF pictures that packor's tests convert, runs packor's main function on them and
 * reads back the JPEG that results. A picture goes from pixel values in file row order to LZW
 * codes, then to packed bytes inside a GIF built by the corpus helpers. The result can be examined
 * in two ways: through libjpeg, whose fatal errors become exceptions and end as text in the
 * returned header, or as the plain list of marker segments found in the bytes.
 */
#include "tests/packor/front_end_support.h"

#include <algorithm>
#include <stdexcept>
#include <iterator>
#include <memory>
#include <utility>

#include "convert/packor/packor_run.h"
#include "tests/support/file_contents.h"
#include "tests/support/program_run.h"
#include "tests/viewer/gif_corpus.h"

namespace front_end_test {
namespace {

// Pixel (x, y) of the test picture: an index into a 256-entry ramp palette.
uint8_t pixel(int x, int y, int width, int height) {
    // The mean of a horizontal and a vertical ramp, each 0 to 255, so it fits a byte. In a 64 x 48
    // picture the top right pixel is (255 + 0) / 2 = 127. The max keeps a side of one pixel from
    // dividing by zero.
    return static_cast<uint8_t>((x * 255 / std::max(1, width - 1) + y * 255 / std::max(1, height - 1)) / 2);
}

// The picture's rows in the order the file stores them. Interlaced, ten rows come as 0 8, 4, 2 6,
// 1 3 5 7 9; a pass that starts below the picture adds none.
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
    std::vector<std::pair<uint32_t, uint32_t>> codes;
    int since_clear = 0;
    int written = 0;
    for (int y : file_row_order(height, interlaced)) {
        for (int x = 0; x < width; ++x) {
            // Leaves just the inner loop, but written stays put, so each later row stops at its
            // first pixel too.
            if (end_after && written == *end_after) break;
            // A decoder's table starts at entry 258 and gains at most one entry per code. After
            // 200 pixels it is still below 512, where codes would become 10 bits wide.
            if (since_clear == 0) codes.emplace_back(256, 9);
            codes.emplace_back(pixel(x, y, width, height), 9);
            since_clear = (since_clear + 1) % 200;
            ++written;
        }
    }
    // The end code closes a shortened stream as well, so such a file is short of pixels but still
    // well formed.
    codes.emplace_back(257, 9);

    gif_test::GifFile file;
    file.screen_width = static_cast<uint16_t>(width);
    file.screen_height = static_cast<uint16_t>(height);
    // Red and green add up to 255, an odd number, so they differ in every entry and none is a
    // grey.
    for (int i = 0; i < 256; ++i)
        file.global_table.insert(file.global_table.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                                           static_cast<uint8_t>((i * 3) & 0xFF)});
    gif_test::GifImage image = gif_test::make_image(width, height, {}, 8);
    // Must agree with the row order used for the codes, or a decoder would put the rows in the
    // wrong places.
    image.interlaced = interlaced;
    image.raw_data = gif_test::pack_codes(codes);
    file.images.push_back(std::move(image));
    const std::vector<uint8_t> bytes = gif_test::build_gif(file);
    return {bytes.begin(), bytes.end()};
}

// libjpeg requires that error_exit does not return. The exception carries the formatted message to
// the catch in read_jpeg_header.
[[noreturn]] void throw_error(j_common_ptr cinfo) {
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    throw std::runtime_error(buffer);
}

}  // namespace

std::string gif_file(int width, int height, bool interlaced) { return build_gif(width, height, interlaced, {}); }

// The GIF still claims width x height pixels; its data ends after the given number.
std::string gif_file_ending_early(int width, int height, int pixels) {
    return build_gif(width, height, false, pixels);
}

int run_packor(std::vector<std::string> arguments) {
    return testing_support::run_main(packor::packor_main, "packor", std::move(arguments));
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
    // Set after jpeg_std_error, which fills in the whole struct and would put the exiting default
    // back.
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
        // Details are kept for the first four components; header.components still has the full
        // number.
        for (int c = 0; c < cinfo.num_components && c < 4; ++c) {
            header.h_samp[c] = cinfo.comp_info[c].h_samp_factor;
            header.v_samp[c] = cinfo.comp_info[c].v_samp_factor;
            header.quant_tbl_no[c] = cinfo.comp_info[c].quant_tbl_no;
        }
        for (int t = 0; t < NUM_QUANT_TBLS; ++t)
            if (const JQUANT_TBL* q = cinfo.quant_tbl_ptrs[t])
                header.quant_tables[t].assign(std::begin(q->quantval), std::end(q->quantval));
        // Set last, so a header that failed half way keeps ok unset, with the reason in error.
        header.ok = true;
    } catch (const std::exception& e) {
        header.error = e.what();
    }
    // Runs after success and after a caught error, as the catch does not leave the function.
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
            // A fill byte moves on by one, since the second 0xFF may itself begin a marker: FF FF
            // D9 yields D9.
            i += code == 0xFF ? 1 : 2;
            continue;
        }
        Marker m;
        m.code = code;
        i += 2;
        // Start and end of image stand alone; the other markers that get here are read with a
        // length.
        if (code != 0xD8 && code != 0xD9 && i + 1 < bytes.size()) {
            const size_t length = static_cast<size_t>(at(i)) << 8 | at(i + 1);
            // The big-endian length counts its own two bytes, so 00 04 means two bytes of payload.
            // A length below 2 or past the end stops the walk, and that marker is not listed.
            if (length < 2 || i + length > bytes.size()) break;
            for (size_t k = 2; k < length; ++k) m.payload.push_back(at(i + k));
            i += length;
        }
        markers.push_back(std::move(m));
    }
    return markers;
}

}  // namespace front_end_test
