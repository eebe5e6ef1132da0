#pragma once
// Moving the A000h window to another bank of video memory, as the adapter of
// the chosen mode wants its registers programmed.
#include <cstdint>

#include "viewer/video_modes.h"

namespace lumarex {

// Does nothing when bank is the bank last selected.
void select_bank(VideoState& state, uint16_t bank);

}  // namespace lumarex
