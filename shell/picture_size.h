#pragma once
#include <cstdint>

// Width and height of a picture's first image.
struct PictureSize {
    uint16_t width = 0;
    uint16_t height = 0;
};
