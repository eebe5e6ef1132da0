#include "platform/host/scripted_input.h"

#include "platform/host/key_decoder.h"

namespace pc {

ScriptedInput& ScriptedInput::key(int code) {
    KeyEvent k;
    if (code > 255) k.scan = static_cast<uint8_t>(code - 256);
    else k.character = static_cast<uint8_t>(code);
    steps_.emplace_back(InputEvent{k});
    return *this;
}

ScriptedInput& ScriptedInput::keys(std::string_view characters) {
    for (char c : characters) key(static_cast<uint8_t>(c));
    return *this;
}

ScriptedInput& ScriptedInput::typed(std::string_view terminal_bytes) {
    KeyDecoder decoder;
    decoder.feed(terminal_bytes);
    decoder.flush();
    while (auto event = decoder.take()) steps_.emplace_back(*event);
    return *this;
}

ScriptedInput& ScriptedInput::click(int column, int row) {
    mouse(column, row, true, false);
    return mouse(column, row, false, false);
}

ScriptedInput& ScriptedInput::mouse(int column, int row, bool left, bool right) {
    steps_.emplace_back(InputEvent{MouseEvent{column, row, left, right}});
    return *this;
}

ScriptedInput& ScriptedInput::check(std::function<void()> fn) {
    steps_.emplace_back(std::move(fn));
    return *this;
}

ScriptedInput& ScriptedInput::pause(int n) {
    for (int i = 0; i < n; ++i) steps_.emplace_back(Pause{});
    return *this;
}

// A non-blocking wait (timeout 0) is a program taking in what has arrived while it
// works: it gets the next event only, and never runs a check, which would look at a
// screen the program is still drawing. A blocking wait is the program waiting for
// the user: the checks due run there, then the next event comes.
std::optional<InputEvent> ScriptedInput::wait(int timeout_ms) {
    if (timeout_ms == 0) {
        if (steps_.empty() || !std::holds_alternative<InputEvent>(steps_.front())) return std::nullopt;
    } else {
        while (!steps_.empty() && !std::holds_alternative<InputEvent>(steps_.front())) {
            if (std::holds_alternative<Pause>(steps_.front())) {
                steps_.pop_front();
                if (timeout_ms > 0) return std::nullopt;
                continue;
            }
            auto fn = std::move(std::get<std::function<void()>>(steps_.front()));
            steps_.pop_front();
            fn();
        }
        if (steps_.empty()) {
            // A timed wait just times out when nothing more comes, but a program
            // that keeps waiting on an empty script would never end the test.
            if (timeout_ms < 0 || ++idle_timed_waits_ > max_idle_timed_waits) throw ScriptExhausted();
            return std::nullopt;
        }
        idle_timed_waits_ = 0;
    }
    InputEvent event = std::get<InputEvent>(steps_.front());
    steps_.pop_front();
    return event;
}

}  // namespace pc
