#pragma once
// The terminal picture forms (kitty graphics, sixel, true-colour half blocks)
// drawn by libchafa: the graphics presenter's cell printer for the programs that
// show pictures, so that the others do not load the library and its GLib.
namespace pc {

// Makes the graphics presenter draw its frames: a program that shows pictures
// calls it before it boots.
void install_chafa_pictures();

}  // namespace pc
