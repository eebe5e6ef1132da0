/*
 * Makes the JPEG pictures for unpackor's tests and decodes pictures by means that don't go through
 * unpackor. make_jpeg draws a picture and compresses it in memory; library_decode turns such bytes
 * into palette indices with libjpeg alone, and giflib_decode gets the same kind of IndexedPicture
 * from a GIF file, so that the two can be compared. libjpeg's fatal errors arrive as LibraryError
 * exceptions, and TestDecompressor collects its other messages. The last functions run unpackor's
 * main inside the test process or name the built program.
 */
#include "tests/unpackor/unpackor_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include <gif_lib.h>
#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/unpackor/unpackor_run.h"
#include "platform/machine.h"
#include "platform/host/scripted_input.h"
#include "tests/support/headless_pc.h"
#include "tests/support/program_run.h"

namespace unpackor_test {

namespace {

// A picture with smooth gradients, edges and some grain: enough colours for the
// quantizer to have real choices.
void photo_pixel(int x, int y, int width, int height, std::uint8_t* rgb) {
    // Depends on the position alone, so a picture is the same on every run. The unsigned products
    // wrap at 32 bits, and the shift by 27 leaves 0 to 31.
    const unsigned grain = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 27;
    // The max avoids a division by zero in a picture one pixel wide; the next line does the same
    // for the height.
    const int r = x * 255 / std::max(1, width - 1);
    const int g = y * 255 / std::max(1, height - 1);
    const int b = ((x / 8 + y / 8) % 2 != 0 ? 200 : 40) + static_cast<int>(grain);
    rgb[0] = static_cast<std::uint8_t>(r);
    // The mask wraps the sum and so makes hard edges: g = 255 with r = 255 gives 255 + 85 = 340,
    // which becomes 84.
    rgb[1] = static_cast<std::uint8_t>((g + r / 3) & 0xFF);
    rgb[2] = static_cast<std::uint8_t>(std::min(255, b));
}

// libjpeg requires that error_exit does not return. Throwing takes the place of the default, which
// ends the process.
void throwing_error_exit(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    throw LibraryError{cinfo->err->msg_code, text};
}

void keep_message(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    // Relies on client_data pointing at the TestDecompressor, as its constructor sets it.
    static_cast<TestDecompressor*>(cinfo->client_data)->messages.emplace_back(text);
}

}  // namespace

JpegOptions jpeg_options(int width, int height, Picture picture) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.picture = picture;
    return options;
}

// The calls follow the order libjpeg demands: destination, image description, defaults, changes to
// the defaults, start, markers, rows, finish.
Bytes make_jpeg(const JpegOptions& options) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    // Set after jpeg_std_error, which fills in the whole struct and would overwrite it.
    err.error_exit = throwing_error_exit;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    const bool grey = options.picture == Picture::grey_photo;
    cinfo.image_width = static_cast<JDIMENSION>(options.width);
    cinfo.image_height = static_cast<JDIMENSION>(options.height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Chooses its settings from in_color_space, so that must be set already, and quality and
    // progression must come later or be lost.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers are accepted only between the start and the first row.
    for (const std::string& comment : options.comments)
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          static_cast<unsigned>(comment.size()));
    // Room for three bytes a pixel; a grey picture uses only the first third.
    std::vector<std::uint8_t> row(static_cast<size_t>(options.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < options.width; ++x) {
            std::uint8_t rgb[3];
            // Four plain quarters: red changes between left and right, blue between top and
            // bottom.
            if (options.picture == Picture::flat) {
                rgb[0] = static_cast<std::uint8_t>(x < options.width / 2 ? 250 : 10);
                rgb[1] = 20;
                rgb[2] = static_cast<std::uint8_t>(y < options.height / 2 ? 30 : 220);
            } else {
                photo_pixel(x, y, options.width, options.height, rgb);
            }
            if (grey)
                row[static_cast<size_t>(x)] = static_cast<std::uint8_t>((rgb[0] * 3 + rgb[1] * 5 + rgb[2] * 2) / 10);
            else
                std::memcpy(&row[static_cast<size_t>(x) * 3], rgb, 3);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    // libjpeg may have replaced the buffer while it grew; pointer and size are final only after
    // the finish. It comes from malloc, so it is copied and then freed here.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

TestDecompressor::TestDecompressor() {
    cinfo.err = jpeg_std_error(&err);
    convert::register_converter_messages(err);
    // Our handlers go in after jpeg_std_error for the same reason as in make_jpeg, and before the
    // create call, which can already report errors.
    err.error_exit = throwing_error_exit;
    err.output_message = keep_message;
    jpeg_create_decompress(&cinfo);
    cinfo.client_data = this;
}

TestDecompressor::~TestDecompressor() { jpeg_destroy_decompress(&cinfo); }

void TestDecompressor::read_header(const Bytes& jpeg) {
    // Keeps a pointer to the bytes and copies nothing, so jpeg must outlive the decoding.
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
}

IndexedPicture library_decode(const Bytes& jpeg, const std::function<void(jpeg_decompress_struct&)>& configure) {
    TestDecompressor d;
    d.read_header(jpeg);
    // Runs after the header, which resets the decoding parameters to defaults, and before the
    // start, which fixes them.
    configure(d.cinfo);
    // Colour output is always quantized, to 256 colours at most, so that an index fits in a byte.
    // Grey samples serve as indices directly.
    if (d.cinfo.out_color_space != JCS_GRAYSCALE) {
        d.cinfo.quantize_colors = TRUE;
        d.cinfo.desired_number_of_colors = std::min(d.cinfo.desired_number_of_colors, 256);
    }
    jpeg_start_decompress(&d.cinfo);
    IndexedPicture picture;
    picture.width = static_cast<int>(d.cinfo.output_width);
    picture.height = static_cast<int>(d.cinfo.output_height);
    if (d.cinfo.output_components != 1) throw std::logic_error("not one component per pixel");
    picture.indices.resize(static_cast<size_t>(picture.width) * picture.height);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = &picture.indices[static_cast<size_t>(d.cinfo.output_scanline) * picture.width];
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    // The colormap has to be copied before jpeg_finish_decompress, which releases it. It is
    // ordered by component and then by index; a single component is repeated for red, green and
    // blue. Unquantized grey leaves colours empty.
    if (d.cinfo.quantize_colors) {
        const bool rgb = d.cinfo.out_color_components == 3;
        for (int i = 0; i < d.cinfo.actual_number_of_colors; ++i) {
            if (rgb)
                picture.colours.push_back({d.cinfo.colormap[0][i], d.cinfo.colormap[1][i], d.cinfo.colormap[2][i]});
            else
                picture.colours.push_back({d.cinfo.colormap[0][i], d.cinfo.colormap[0][i], d.cinfo.colormap[0][i]});
        }
    }
    jpeg_finish_decompress(&d.cinfo);
    return picture;
}

IndexedPicture giflib_decode(const std::filesystem::path& gif) {
    int error = 0;
    GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
    if (file == nullptr) throw std::runtime_error("giflib cannot open " + gif.string());
    // Closes the file on the throw below as well as on return.
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> owner(file, [](GifFileType* f) {
        int e = 0;
        DGifCloseFile(f, &e);
    });
    if (DGifSlurp(file) != GIF_OK || file->ImageCount < 1)
        throw std::runtime_error("giflib cannot decode " + gif.string() + ": " + GifErrorString(file->Error));
    IndexedPicture picture;
    const SavedImage& image = file->SavedImages[0];
    picture.width = image.ImageDesc.Width;
    picture.height = image.ImageDesc.Height;
    // Copies the first image only; the raster belongs to the file and goes when it is closed.
    picture.indices.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(picture.width) * picture.height);
    if (file->SColorMap != nullptr)
        for (int i = 0; i < file->SColorMap->ColorCount; ++i) {
            const GifColorType& c = file->SColorMap->Colors[i];
            picture.colours.push_back({c.Red, c.Green, c.Blue});
        }
    return picture;
}

// Running out of scripted input means that a window is waiting. The exception becomes one that
// quotes screen row 11, so that the failure shows which window it was.
int run_in_process(std::vector<std::string> arguments) {
    try {
        return testing_support::run_main(unpackor_main, "unpackor", std::move(arguments));
    } catch (const pc::ScriptExhausted&) {
        // A window waited for a key that no test gave: say which.
        throw std::runtime_error("unexpected window: " + testing_support::row_text(11));
    }
}

std::string program_path() { return std::string(PICTRA_PROGRAM_DIR) + "/unpackor"; }

}  // namespace unpackor_test
