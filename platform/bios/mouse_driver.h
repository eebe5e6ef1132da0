#pragma once
// The int 33h mouse driver over the terminal's mouse reports. Positions are on the
// 640x200 virtual grid of the text screen, 8 units per cell.
#include <cstdint>
#include <optional>

#include "platform/host/input_events.h"
#include "platform/bios/regs.h"

namespace pc {

// Functions 0 (reset and status), 1 (show pointer), 2 (hide pointer), 5 (button
// press information: BX button 0 left, 1 right; returns AX button state, BX presses
// since the last call, CX/DX position of the last press) and 0Fh (mickey ratio).
// While the left button is held, successive function 5 calls that report it are
// paced to a steady repeat rate by waiting (never spinning), so a program that
// polls in a loop repeats at that rate.
void int33(Regs& r);

// Interval between the repeats of a held left button.
constexpr unsigned mouse_repeat_ms = 120;

// The host side: a change of the buttons at a cell, from the input source.
void deliver_mouse(const MouseEvent& event);
// While the left button is held: the time at which the next function 5 report of
// it is due. Nothing when it is not held.
std::optional<uint64_t> mouse_repeat_due();
// Boot: whether the driver is installed; buttons up, no presses counted.
void reset_mouse(bool present);
bool mouse_installed();

}  // namespace pc
