#pragma once
// The input source of a program on a terminal: reads the terminal, decodes it,
// tells a lone Esc from the start of a sequence by a short timeout, and reports a
// resize from the SIGWINCH self-pipe.
#include <chrono>

#include "platform/host/input_events.h"
#include "platform/host/key_decoder.h"

namespace pc {

class TerminalInput : public InputSource {
public:
    static constexpr int escape_timeout_ms = 50;

    // resize_fd: read end of the resize self-pipe, or -1.
    TerminalInput(int fd, int resize_fd, bool mouse) : fd_(fd), resize_fd_(resize_fd), mouse_(mouse) {}

    std::optional<InputEvent> wait(int timeout_ms) override;
    bool interactive() const override { return true; }
    bool has_mouse() const override { return mouse_; }
    // A sequence has begun and waits for its rest (or, a lone Esc, for its timeout).
    bool pending() const { return decoder_.pending(); }
    // The terminal's answers to its queries read so far.
    const TerminalReplies& replies() const { return decoder_.replies(); }
    // The start of a sequence read but not complete yet (half an answer).
    std::string_view unparsed() const { return decoder_.unparsed(); }
    // What another reader of the terminal took in meanwhile (the graphics
    // query's), as if read here: keys typed early and the answers it held.
    void feed(std::string_view bytes);

private:
    // Reads what is there; false when the terminal is gone.
    bool read_available();

    int fd_;
    int resize_fd_;
    bool mouse_;
    KeyDecoder decoder_;
    std::chrono::steady_clock::time_point last_byte_{};
};

}  // namespace pc
