#pragma once
// Telling which graphics adapter the machine has, by asking it the questions
// each family answers in its own way.
#include <cstdint>

namespace lumarex {

// The video BIOS answers its functionality call: a VGA or better.
bool vga_present();

bool probe_paradise();
bool probe_trident();
bool probe_tseng();
bool probe_vesa();

// The VESA BIOS lists the 800x600 256-colour mode 103h among its modes.
bool vesa_has_800x600();

}  // namespace lumarex
