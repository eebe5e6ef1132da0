#include "platform/dos/dos_waits.h"

#include "platform/hardware/video_memory.h"
#include "platform/machine.h"

namespace pc::dos::detail {

void show_screen_before_waiting() {
    if (pc::booted()) pc::present();
}

void show_screen_before_reading_on() {
    if (pc::booted() && !pc::screen_geometry().graphics) pc::present();
}

}  // namespace pc::dos::detail
