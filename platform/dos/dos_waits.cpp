/*
 * Presents the machine session's screen ahead of slow host work; before the session has booted,
 * both calls do nothing.
 */
#include "platform/dos/dos_waits.h"

#include "platform/hardware/video_memory.h"
#include "platform/host/machine_session.h"

namespace pc::dos::detail {

void show_screen_before_waiting() {
    if (pc::machine_session().booted()) pc::machine_session().present();
}

void show_screen_before_reading_on() {
    if (pc::machine_session().booted() && !pc::screen_geometry().graphics) pc::machine_session().present();
}

}  // namespace pc::dos::detail
