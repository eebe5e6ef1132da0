#pragma once
// What unpackor's tests share: JPEG files made with the library's compressor,
// a decompression object whose error exit throws, the library's own decode of
// a JPEG for given settings, an independent GIF decode (giflib), and runs of
// the program in-process.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace unpackor_test {

using Bytes = std::vector<std::uint8_t>;
using Colour = std::array<std::uint8_t, 3>;

enum class Picture { photo, grey_photo, flat };

struct JpegOptions {
    int width = 64;
    int height = 48;
    Picture picture = Picture::photo;
    int quality = 85;
    bool progressive = false;
    std::vector<std::string> comments;  // COM markers, written before the frame
};

JpegOptions jpeg_options(int width, int height, Picture picture = Picture::photo);

Bytes make_jpeg(const JpegOptions& options);

// The formatted text of a library error, thrown by the test error exit.
struct LibraryError {
    int code;
    std::string text;
};

// A decompression object with the converter message table, whose error exit
// throws LibraryError and whose messages are kept instead of shown.
class TestDecompressor {
public:
    TestDecompressor();
    ~TestDecompressor();
    TestDecompressor(const TestDecompressor&) = delete;
    TestDecompressor& operator=(const TestDecompressor&) = delete;

    // Reads the header of a JPEG held in memory (the bytes must outlive the object).
    void read_header(const Bytes& jpeg);

    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    std::vector<std::string> messages;
};

// Palette indices (or grey levels) and the colour table of a picture.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<Colour> colours;
};

// The library's decode of `jpeg` with `configure` applied after the header, as
// the GIF writer asks for it: quantized unless the output is grey. The colours
// are those of the library's map (a grey map's values three times), or none.
IndexedPicture library_decode(const Bytes& jpeg, const std::function<void(jpeg_decompress_struct&)>& configure);

// giflib's reading of the first image and the global colour table.
IndexedPicture giflib_decode(const std::filesystem::path& gif);

// unpackor_main in-process on a booted headless PC; the status it ended with.
int run_in_process(std::vector<std::string> arguments);

// The path of the built program.
std::string program_path();

}  // namespace unpackor_test
