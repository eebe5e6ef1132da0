#pragma once
// Input for headless tests: keystrokes, clicks and checks in a fixed order. A check
// runs when the program next waits for input, so it sees the screen exactly as a
// user would at that moment. Running out of script while the program waits ends
// the run with ScriptExhausted, so a test can never hang; a timed wait on an empty
// script times out (a wait that keeps repeating ends the run too).
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "platform/host/input_events.h"

namespace pc {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the input script ran out while the program waited for input") {}
};

class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(bool mouse = true) : mouse_(mouse) {}

    // A key by its key code: 1-255 a character, 256 + scan an extended key.
    ScriptedInput& key(int code);
    ScriptedInput& keys(std::string_view characters);
    // Bytes as a terminal sends them (UTF-8 characters, key sequences), turned
    // into keys by the terminal's own key decoder.
    ScriptedInput& typed(std::string_view terminal_bytes);
    // Left button pressed at a 0-based cell, then released.
    ScriptedInput& click(int column, int row);
    ScriptedInput& mouse(int column, int row, bool left, bool right);
    ScriptedInput& check(std::function<void()> fn);
    // The next n timed waits see nothing typed, and what follows arrives during
    // the n-th, before it timed out: a key can come at a chosen one of a
    // program's waits. A wait without a limit passes over them.
    ScriptedInput& pause(int n = 1);

    std::optional<InputEvent> wait(int timeout_ms) override;
    bool interactive() const override { return true; }
    bool has_mouse() const override { return mouse_; }
    bool done() const { return steps_.empty(); }
    // Drops what is left, so that the next run starts on an empty script.
    void clear() { steps_.clear(); }

private:
    struct Pause {};
    using Step = std::variant<InputEvent, std::function<void()>, Pause>;
    std::deque<Step> steps_;
    bool mouse_;
    static constexpr int max_idle_timed_waits = 100000;
    int idle_timed_waits_ = 0;
};

}  // namespace pc
