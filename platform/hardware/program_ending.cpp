/*
 * Passes a signal number and a complaint between programs through the shared BIOS data; with no
 * screen attached, reads give 0 or an empty string.
 */
#include "platform/hardware/program_ending.h"

#include <algorithm>
#include <atomic>

#include "platform/hardware/text_screen.h"

namespace pc {

void note_ending_by_signal(int signal) {
    if (screen_attached()) std::atomic_ref<uint8_t>(bios().ended_by_signal).store(static_cast<uint8_t>(signal));
}

int ended_by_signal() {
    return screen_attached() ? std::atomic_ref<uint8_t>(bios().ended_by_signal).load() : 0;
}

void clear_ending_by_signal() { note_ending_by_signal(0); }

std::string take_complaint() {
    if (!screen_attached()) return {};
    BiosData& data = bios();
    // The length comes from shared memory, so it is capped at complaint_room.
    std::string complaint(data.complaint, std::min<size_t>(data.complaint_length, complaint_room));
    data.complaint_length = 0;
    return complaint;
}

}  // namespace pc
