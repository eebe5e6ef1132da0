#pragma once
// The int 33h mouse driver over the terminal's mouse reports. Positions are on the
// 640x200 virtual grid of the text screen, 8 units per cell.
#include "platform/regs.h"

namespace pc {

// Functions 0 (reset and status), 1 (show pointer), 2 (hide pointer), 5 (button
// press information: BX button 0 left, 1 right; returns AX button state, BX presses
// since the last call, CX/DX position of the last press) and 0Fh (mickey ratio).
// While the left button is held, successive function 5 calls that report it are
// paced to a steady repeat rate by waiting (never spinning), so a program that
// polls in a loop repeats at that rate.
void int33(Regs& r);

}  // namespace pc
