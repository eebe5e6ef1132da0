#include "platform/dos/dos_waits.h"

#include "platform/machine.h"

namespace pc::dos::detail {

void show_screen_before_waiting() {
    if (pc::booted()) pc::present();
}

}  // namespace pc::dos::detail
