#pragma once
// The size of a picture's first image, read by S (and by V, which asks it of a
// GIF) from a GIF or a JPEG.
#include <cstdint>
#include <string>

struct Shell;

// Width and height of a picture's first image.
struct PictureSize {
    uint16_t width = 0;
    uint16_t height = 0;
};

// With result null the size pop-up is shown; else the size is stored there.
// False when the size could not be read.
bool gif_dimensions(Shell& shell, const std::string& path, PictureSize* result);
bool jpeg_dimensions(Shell& shell, const std::string& path, PictureSize* result);

// The size pop-up of S: "Dimensions:" over "W x H"; waits for a key.
void picture_size_notice(const Shell& shell, PictureSize size);

// S: the size pop-up of the picture under the cursor; a directory is refused.
void size_command(Shell& shell);
