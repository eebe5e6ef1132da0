/*
 * Writes and reads JPEG pictures in memory through the JPEG library. Both directions follow the
 * same path: install an error manager, mark a return point with setjmp, run the library calls in
 * their required order, then destroy the library object. A fatal library error jumps back to that
 * return point, so both functions reach their cleanup on success and on failure. The writer
 * reports a failure to the running test, while the reader leaves it to the caller to look at the
 * ok flag.
 */
#include "tests/shell/jpeg_library.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

namespace shell_test {
namespace {

// The library keeps a pointer to the manager alone. As manager is the first member, that pointer
// can be cast back to the whole struct to reach jump, so it must stay first.
struct LibraryError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library requires that error_exit does not return to it, hence the jump. It may run only
// while the function that called setjmp is still active.
[[noreturn]] void library_error_exit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<LibraryError*>(info->err)->jump, 1);
}

}  // namespace

std::string library_jpeg(int width, int height, bool progressive, const std::vector<std::string>& comments) {
    jpeg_compress_struct info{};
    LibraryError error{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    std::string result;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = library_error_exit;
    if (setjmp(error.jump) == 0) {
        jpeg_create_compress(&info);
        // With a null buffer the library allocates the memory itself, and the caller has to
        // release it with free.
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; the progressive scan script
        // then replaces part of these defaults.
        jpeg_set_defaults(&info);
        if (progressive) jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        // Markers are accepted only between jpeg_start_compress and the first scanline.
        for (const auto& c : comments)
            jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(c.data()),
                              static_cast<unsigned int>(c.size()));
        while (info.next_scanline < info.image_height) {
            for (int x = 0; x < width; ++x) {
                row[static_cast<size_t>(x) * 3] = static_cast<JSAMPLE>(x * 7);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(info.next_scanline * 5);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<JSAMPLE>((x + info.next_scanline) * 3);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        // The buffer pointer and size are final only after jpeg_finish_compress.
        result.assign(reinterpret_cast<const char*>(buffer), size);
    } else {
        ADD_FAILURE() << "the library could not compress the test picture";
    }
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
}

LibraryView library_read(const std::string& bytes) {
    jpeg_decompress_struct info{};
    LibraryError error{};
    LibraryView view;
    std::vector<JSAMPLE> row;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = library_error_exit;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        // Must come before jpeg_read_header, or the comments are skipped. The limit 0xFFFF exceeds
        // the 65533 data bytes a segment can hold, so no comment is cut.
        jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
        jpeg_read_header(&info, TRUE);
        for (auto* m = info.marker_list; m; m = m->next)
            if (m->marker == JPEG_COM) view.comments.emplace_back(reinterpret_cast<const char*>(m->data), m->data_length);
        jpeg_start_decompress(&info);
        view.width = info.output_width;
        view.height = info.output_height;
        // The output size and component count are settled by jpeg_start_decompress, so the row is
        // sized after it.
        row.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            view.pixels.insert(view.pixels.end(), row.begin(), row.end());
        }
        jpeg_finish_decompress(&info);
        view.ok = true;
    }
    jpeg_destroy_decompress(&info);
    return view;
}

}  // namespace shell_test
