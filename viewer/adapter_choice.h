#pragma once
// The first start's question: which adapter the machine has, found by the
// probes and confirmed or corrected by the user.
#include <cstdint>

namespace lumarex {

// The mode the adapter shows large pictures in: the probes' finding when the
// user confirms it, else the menu's choice.
uint16_t choose_adapter();

// The mode of a menu key '1' to '6'; 0 for any other key.
uint16_t menu_mode(int key);

}  // namespace lumarex
