#pragma once
// Millisecond and second waits, on real time or, with clock=virtual, on a virtual
// time that a wait simply advances (tests never sleep).
#include <cstdint>

namespace pc {

uint64_t now_ms();
// Waits, taking in terminal input meanwhile so that nothing typed is lost.
void sleep_ms(unsigned ms);

}  // namespace pc
