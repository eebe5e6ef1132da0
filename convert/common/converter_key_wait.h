#pragma once
// The converters' wait for one key in a message window: an interrupt that
// arrives meanwhile ends the conversion at once instead of after the key.

namespace convert {

// The key code (as wait_key gives it). Nobody able to type: returns at once.
int converter_wait_key();

}  // namespace convert
