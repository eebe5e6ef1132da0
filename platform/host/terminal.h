#pragma once
// The user's terminal as the machine uses it: raw input with the interrupt key
// kept, the alternate screen, mouse button reports, Alt as an Esc prefix, its
// size, and writes that survive interruptions and short writes. The modes it found are put back on
// every way out (the signal handlers use the precomputed restore bytes).
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/host/terminal_presenter.h"

namespace pc {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

class Terminal : public OutputSink {
public:
    // input_fd: standard input, a terminal. Output goes to standard output when
    // that is the same terminal, else to the controlling terminal.
    explicit Terminal(int input_fd);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool size(TerminalSize& out) const;
    // owner: the program takes the terminal: raw mode, alternate screen, mouse
    // reports. A child program on its parent's screen (owner false) finds all that
    // done and changes nothing.
    void enter(bool owner);
    // Puts back what enter() changed; harmless when repeated.
    // Mouse reports are turned off; after recent mouse activity what the terminal
    // still sends is read away (briefly, never waiting long) before the rest is
    // put back. Otherwise keys typed ahead are left for the next reader.
    void restore();
    // A mouse report came in: one may still be on its way at exit.
    void note_mouse_report();
    // The owner's mode sequences again, after a child program may have changed them.
    void reassert();
    void write(std::string_view bytes) override;

    int input_fd() const { return input_fd_; }
    int output_fd() const { return output_fd_; }
    bool owner() const { return owner_; }
    bool entered() const { return entered_; }
    const struct termios& saved_modes() const { return saved_; }
    // Colours the terminal shows for the run, and what gives its own back; set
    // before enter().
    void set_run_palette(std::string set, std::string reset);
    // What restore() writes, for a signal handler that cannot build it.
    std::string restore_sequence() const;

private:
    void drain_input();

    int input_fd_;
    int output_fd_;
    bool own_output_fd_ = false;
    bool owner_ = false;
    bool entered_ = false;
    bool broken_ = false;  // the terminal went away: write nothing more
    bool have_saved_ = false;
    struct termios saved_ {};
    std::chrono::steady_clock::time_point last_mouse_report_{};
    bool mouse_reported_ = false;
    std::string palette_set_;
    std::string palette_reset_;
};

}  // namespace pc
