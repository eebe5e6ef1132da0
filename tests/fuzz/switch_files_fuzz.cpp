// libFuzzer entry for packor's switch files and lists. The first byte chooses
// the reader (quantization tables, scan script, -qslots list, -sample list),
// the second the tables' scaling and baseline flag; the rest is the file's
// text or the list. What a reader accepts is then given to the library, which
// must either compress a small picture with it or refuse it with its own
// error; the sanitizers check everything else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <jpeglib.h>

#include "convert/packor/switch_files.h"

namespace {

struct LibraryError : std::runtime_error {
    LibraryError() : std::runtime_error("library error") {}
};

[[noreturn]] void throw_library_error(j_common_ptr) { throw LibraryError(); }
void no_output(j_common_ptr) {}

// One file of this process, rewritten for every input; in memory where the
// system offers it, so that the run spends its time in the readers. It goes
// when the process ends, so that neither a fuzzing run nor the suite's replay
// leaves one behind.
class ScratchFile {
public:
    ScratchFile() {
        name_ = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        name_ += "/switch_files_fuzz_XXXXXX";
        const int fd = mkstemp(name_.data());
        if (fd < 0) std::abort();
        close(fd);
    }
    ~ScratchFile() { unlink(name_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

const std::string& scratch_file() {
    static const ScratchFile file;
    return file.name();
}

void write_scratch(std::string_view text) {
    FILE* f = std::fopen(scratch_file().c_str(), "wb");
    if (!f) std::abort();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
}

void compress_small_picture(jpeg_compress_struct& cinfo) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    try {
        jpeg_start_compress(&cinfo, TRUE);
        JSAMPLE row[16 * 3];
        for (size_t i = 0; i < sizeof row; ++i) row[i] = static_cast<JSAMPLE>(i * 37);
        JSAMPROW rows[1] = {row};
        while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
        jpeg_finish_compress(&cinfo);
    } catch (const LibraryError&) {
    }
    std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int choice = data[0] % 4;
    const int quality_scale = 1 + data[1] % 200;
    const bool force_baseline = (data[1] & 0x80) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    jpeg_error_mgr err;
    jpeg_compress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = throw_library_error;
    err.output_message = no_output;
    jpeg_create_compress(&cinfo);
    cinfo.image_width = 16;
    cinfo.image_height = 16;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    bool accepted = false;
    try {
        jpeg_set_defaults(&cinfo);
        switch (choice) {
            case 0:
                write_scratch(text);
                accepted = packor::read_quant_table_file(&cinfo, scratch_file(), quality_scale, force_baseline);
                break;
            case 1:
                write_scratch(text);
                accepted = packor::read_scan_script_file(&cinfo, scratch_file());
                break;
            case 2:
                // A command-line word ends at its first zero byte.
                accepted = packor::apply_qslots(&cinfo, std::string(text).c_str());
                break;
            default:
                accepted = packor::apply_sample_factors(&cinfo, std::string(text).c_str());
                break;
        }
    } catch (const LibraryError&) {
        accepted = false;
    }
    if (accepted) compress_small_picture(cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}
