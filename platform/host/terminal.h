#pragma once
// The user's terminal as the machine uses it: raw input with the interrupt key
// kept, the alternate screen, mouse button reports, Alt as an Esc prefix, its
// size, and writes that survive interruptions and short writes. The modes it found are put back on
// every way out (the signal handlers use the precomputed restore bytes).
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/key_decoder.h"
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
    // put back. So is every answer to a query of the run not seen yet: the
    // device attributes are asked once more, and everything up to their answer
    // (which the terminal sends after all earlier answers) is read away, within
    // a limit. Otherwise keys typed ahead are left for the next reader.
    void restore();
    // A query sent to the terminal by others (the graphics query), and the
    // answers the program's input has seen, for restore().
    void note_asked(TerminalQuery query);
    // unparsed: the start of an answer read, whose rest may still come.
    void note_answers_seen(const TerminalReplies& seen, std::string_view unparsed) {
        seen_ = seen;
        unparsed_ = unparsed;
    }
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
    // What restore() writes first (the character set back to ASCII); before enter().
    void set_leave_prefix(std::string prefix) { leave_prefix_ = std::move(prefix); }
    // What restore() writes, for a signal handler that cannot build it.
    std::string restore_sequence() const;

private:
    // Reads what the terminal still sends, within a limit: until it has been
    // quiet a moment when quiet_ends, and until attributes_owed answers of the
    // device attributes came.
    void drain_input(bool quiet_ends, int attributes_owed);
    // An answer to a query of the run may still come, or waits unread.
    bool answers_on_their_way() const;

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
    std::vector<TerminalQuery> asked_;  // the queries of the run, in order
    std::vector<std::chrono::steady_clock::time_point> asked_at_;
    TerminalReplies seen_;  // their answers the program read
    std::string unparsed_;  // and the start of one
    std::string palette_set_;
    std::string palette_reset_;
    std::string leave_prefix_;
};

}  // namespace pc
