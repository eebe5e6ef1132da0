#pragma once
// The DOS version the kernel reports (function 30h).
#include "platform/bios/regs.h"

namespace pc::dos {

// AH = 30h: AL major, AH minor, BH the OEM number (AL = 0 on entry) or the
// version flags (AL = 1).
void int21_30(Regs& r);

}  // namespace pc::dos
