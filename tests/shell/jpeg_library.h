#pragma once
// The JPEG library as an independent writer and reader of test pictures: a
// small gradient picture with COM segments, and what the library sees in a file.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <string>
#include <vector>

namespace shell_test {

// A small gradient picture compressed by the library, its comments written as
// COM markers.
std::string library_jpeg(int width, int height, bool progressive, const std::vector<std::string>& comments);

struct LibraryView {
    bool ok = false;
    std::vector<std::string> comments;
    JDIMENSION width = 0, height = 0;
    std::vector<JSAMPLE> pixels;
};

// What the library sees in a file: its COM segments in order and its pixels.
LibraryView library_read(const std::string& bytes);

}  // namespace shell_test
