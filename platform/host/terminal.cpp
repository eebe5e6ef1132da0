#include "platform/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

namespace pc {
namespace {

// Alternate screen (with the cursor saved), no autowrap (the last cell of the
// last row must not scroll), mouse button reports in the SGR form; Alt as an Esc
// prefix (xterm's metaSendsEscape and altSendsEscape, saved first so that exit
// gives back the user's own setting), the query whether that took (the answer
// reaches the key decoder) and the device attributes, whose answer tells that
// no answer to it is still on its way, cleared.
constexpr std::string_view enter_sequence =
    "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[?1036;1039s\x1b[?1036;1039h\x1b[?1036$p\x1b[c"
    "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view modes_sequence = "\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[?1036;1039h";
// Mouse reports end first, so that what the terminal still sends can be read
// away before the terminal is given back.
constexpr std::string_view mouse_off_sequence = "\x1b[?1000l\x1b[?1006l";
// The Alt modes restored rather than reset: a terminal that knows them but not the
// restore keeps Esc-prefixed Alt, which shells read as Alt too, where a reset
// could undo the user's own setting. The cursor takes the terminal's shape again.
constexpr std::string_view leave_sequence = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?1036;1039r\x1b[?25h\x1b[?1049l";

// After mouse reports were turned off, reports already on their way are read
// away until the terminal has been quiet this long, within the limit; answers
// owed are waited for longer, as a terminal over a network is slow to answer.
// A terminal that left a query unanswered this long, with nothing to read,
// does not answer it.
constexpr int drain_quiet_ms = 60;
constexpr int drain_limit_ms = 300;
constexpr int answer_limit_ms = 500;
// The device attributes (DA1), which every terminal answers, in the order asked.
constexpr std::string_view attributes_query = "\x1b[c";
// A mouse report older than this has had its release.
constexpr int mouse_settle_ms = 2000;

bool same_terminal(int a, int b) {
    if (!isatty(b)) return false;
    char na[256], nb[256];
    if (ttyname_r(a, na, sizeof na) != 0 || ttyname_r(b, nb, sizeof nb) != 0) return false;
    return std::string_view(na) == std::string_view(nb);
}

}  // namespace

Terminal::Terminal(int input_fd) : input_fd_(input_fd), output_fd_(STDOUT_FILENO) {
    if (!same_terminal(input_fd, STDOUT_FILENO)) {
        int fd = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            output_fd_ = fd;
            own_output_fd_ = true;
        } else {
            output_fd_ = input_fd;
        }
    }
}

Terminal::~Terminal() {
    restore();
    if (own_output_fd_) close(output_fd_);
}

bool Terminal::size(TerminalSize& out) const {
    struct winsize ws {};
    if (ioctl(output_fd_, TIOCGWINSZ, &ws) != 0 && ioctl(input_fd_, TIOCGWINSZ, &ws) != 0) return false;
    if (ws.ws_col == 0 || ws.ws_row == 0) return false;
    out.columns = ws.ws_col;
    out.rows = ws.ws_row;
    return true;
}

void Terminal::enter(bool owner) {
    if (entered_) return;
    owner_ = owner;
    entered_ = true;
    if (!owner) return;
    if (tcgetattr(input_fd_, &saved_) == 0) {
        have_saved_ = true;
        struct termios raw = saved_;
        // Raw input, but the interrupt key still signals, so Ctrl+C ends the
        // program through the restoring handler. Suspending would leave the
        // terminal in our modes under the user's shell, so it is off; so is quit.
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        raw.c_lflag |= ISIG;
        raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        raw.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
        raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
        // Keys typed ahead are kept: a program that wrote a question to its own
        // stream takes the terminal only when it waits for the answer, which
        // may be typed already.
        while (tcsetattr(input_fd_, TCSADRAIN, &raw) != 0 && errno == EINTR) {
        }
    }
    write(enter_sequence);
    note_asked(TerminalQuery::mode);
    note_asked(TerminalQuery::device_attributes);
    write(palette_set_);
}

void Terminal::restore() {
    if (!entered_) return;
    entered_ = false;
    if (!owner_) return;
    // An answer not seen yet would reach the next reader (the user's shell) as
    // typed text: the device attributes asked now are answered after it.
    const bool answers_owed = answers_on_their_way();
    write(mouse_off_sequence);
    int attributes_owed = 0;
    if (answers_owed) {
        write(attributes_query);
        attributes_owed = attributes_to_come(asked_, seen_) + 1;
    }
    // A release follows its press within moments; without a report that recent
    // nothing is on its way, and what waits was typed by the user.
    const bool mouse = mouse_reported_ && std::chrono::steady_clock::now() - last_mouse_report_ <
                                              std::chrono::milliseconds(mouse_settle_ms);
    const bool drain = mouse || answers_owed;
    if (drain) drain_input(mouse, attributes_owed);
    asked_.clear();
    asked_at_.clear();
    seen_ = TerminalReplies{};
    unparsed_.clear();
    write(leave_prefix_ + palette_reset_ + std::string(leave_sequence));
    if (have_saved_) {
        while (tcsetattr(input_fd_, drain ? TCSAFLUSH : TCSADRAIN, &saved_) != 0 && errno == EINTR) {
        }
    }
}

void Terminal::note_mouse_report() {
    mouse_reported_ = true;
    last_mouse_report_ = std::chrono::steady_clock::now();
}

void Terminal::reassert() {
    if (entered_ && owner_) write(modes_sequence);
}

void Terminal::write(std::string_view bytes) {
    while (!bytes.empty() && !broken_) {
        ssize_t n = ::write(output_fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p {output_fd_, POLLOUT, 0};
            poll(&p, 1, 1000);
        } else {
            broken_ = true;  // the terminal is gone; nothing more can reach it
        }
    }
}

void Terminal::note_asked(TerminalQuery query) {
    asked_.push_back(query);
    asked_at_.push_back(std::chrono::steady_clock::now());
}

bool Terminal::answers_on_their_way() const {
    const size_t first = first_unanswered(asked_, seen_);
    if (first >= asked_.size()) return false;
    // Asked long ago, and nothing waits to be read: the terminal gives no answer.
    if (std::chrono::steady_clock::now() - asked_at_[first] < std::chrono::milliseconds(answer_limit_ms))
        return true;
    struct pollfd p {input_fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void Terminal::drain_input(bool quiet_ends, int attributes_owed) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point limit =
        Clock::now() + std::chrono::milliseconds(attributes_owed > 0 ? answer_limit_ms : drain_limit_ms);
    KeyDecoder answers;  // counts the answers among what is read away
    answers.feed(unparsed_);  // the program read the start of one already
    for (;;) {
        const bool answered = answers.replies().device_attributes >= attributes_owed;
        if (answered && !quiet_ends) return;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0) return;
        struct pollfd p {input_fd_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(answered ? std::min<long long>(left, drain_quiet_ms) : left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(p.revents & POLLIN)) return;  // quiet (or out of time), or hung up
        char buffer[256];
        ssize_t n = read(input_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        answers.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

void Terminal::set_run_palette(std::string set, std::string reset) {
    palette_set_ = std::move(set);
    palette_reset_ = std::move(reset);
}

std::string Terminal::restore_sequence() const {
    return std::string(mouse_off_sequence) + leave_prefix_ + palette_reset_ + std::string(leave_sequence);
}

}  // namespace pc
