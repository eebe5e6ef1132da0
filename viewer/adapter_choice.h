#pragma once
// Which graphics adapter the machine has: the probes ask it the questions each
// family answers in its own way, and at the first start the user confirms or
// corrects what they found.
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

// Whether the user is to confirm the probes' finding. On a terminal the card is
// the machine's emulation of the profile's adapter, which the probes always find
// right: asked only when the profile names an adapter on purpose. Without a
// terminal to draw on, as ever.
bool adapter_question_wanted();

// The mode the adapter shows large pictures in: the probes' finding, taken as
// it is where no question is wanted, else when the user confirms it on a
// cleared screen (Y or N), else the menu's choice.
uint16_t choose_adapter();

// The mode of a menu key '1' to '6'; 0 for any other key.
uint16_t menu_mode(int key);

}  // namespace lumarex
