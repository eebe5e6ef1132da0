#pragma once
// The graphics screen as a PNG file: what a user of a real monitor would see,
// the visible pixels of the current mode through the colour registers, each 6-bit
// component widened to 8 bits by dac_to_8bit.
#include <cstdint>
#include <span>
#include <string>

namespace pc {

// Writes width x height pixels of 8-bit red, green, blue; false when the file
// cannot be written (or the sizes do not agree).
bool write_png_rgb(const std::string& path, int width, int height, std::span<const uint8_t> rgb);

// The current graphics screen; false in a text mode or when the file cannot be
// written.
bool write_screen_snapshot(const std::string& path);

// Makes the profile's snapshot=FILE write PNG files (screen_snapshot.h): a
// program whose screen may be kept calls it before it boots.
void install_png_snapshots();

}  // namespace pc
