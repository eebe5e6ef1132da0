#include "platform/host/terminal_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/host/graphics_query.h"
#include "platform/host/signals.h"
#include "platform/host/size_notice.h"
#include "platform/host/terminal_colours.h"
#include "platform/host/write_all.h"
#include "platform/hardware/text_screen.h"
#include "platform/machine_profile.h"

namespace pc {
namespace {

constexpr int min_columns = 80;
// Set by a program that owns the terminal, for the children it starts: they find
// the terminal's modes and screen already taken and leave them alone.
constexpr const char* terminal_taken_variable = "PICTRA_TERMINAL_TAKEN";

bool terminal_reports_mouse() {
    const char* term = std::getenv("TERM");
    if (!term || !*term) return false;
    std::string_view t(term);
    return t != "dumb" && t != "linux" && t.substr(0, 4) != "cons";
}

// The screen keeps the height it started with: a terminal that shrinks under it
// shows the notice, one that grows shows it whole.
bool smaller_than_screen(const TerminalSize& size) {
    return size.columns < min_columns || size.rows < text_screen_rows();
}

std::string needed_size() { return std::to_string(min_columns) + "x" + std::to_string(text_screen_rows()); }

}  // namespace

TerminalSession::TerminalSession(std::string program_name, bool screen_optional, std::function<void()> redraw)
    : program_name_(std::move(program_name)), screen_optional_(screen_optional), redraw_(std::move(redraw)) {}

TerminalSession::~TerminalSession() = default;

std::optional<std::string> TerminalSession::take(bool joined, bool at_once, bool draws_pictures,
                                                 const MachineProfile& profile) {
    auto terminal = std::make_unique<Terminal>(STDIN_FILENO);
    TerminalSize size;
    const bool sized = terminal->size(size);
    // The screen made for this program takes the terminal's 24 rows where it has
    // no more: the most common size of a terminal.
    if (!joined && profile.rows == 0 && sized) set_text_screen_rows(size.rows);
    if (at_once && sized && smaller_than_screen(size))
        return "the terminal is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
               "; it needs at least " + needed_size();
    bool owner = !(joined && std::getenv(terminal_taken_variable));
    owns_terminal_ = owner;
    const ColourEnvironment colours = colour_environment();
    const ColourForm colour_form = choose_colour_form(profile.colors, colours);
    PaletteChange palette = run_palette(colour_form, colours);
    terminal->set_run_palette(std::move(palette.set), std::move(palette.reset));
    charset_ = std::make_unique<TerminalCharset>(user_terminal_charset(profile.boxes));
    // A write cut short (a signal) may have left a sequence begun or the
    // line-drawing set in place: CAN ends the one, ST a string, ESC ( B the other.
    if (!charset_->utf8()) terminal->set_leave_prefix("\x18\x1b\\\x1b(B");
    place_ = profile.place;
    terminal_ = std::move(terminal);
    // A child on its parent's screen changes nothing, so it has nothing to put off.
    if (at_once || !owner) enter(owner);
    else {
        // Until then a signal still ends the run through the handler, with nothing to put back.
        enter_pending_ = true;
        signals::install_restore(-1, {}, nullptr);
        signals_installed_ = true;
    }
    resize_fd_ = signals::open_resize_pipe();
    presenter_ = std::make_unique<TerminalPresenter>(*terminal_, colour_form, *charset_);
    place_screen();
    GraphicsAsked graphics;
    if (draws_pictures)
        graphics = ask_terminal_graphics(profile.graphics, terminal_identity(), STDIN_FILENO, terminal_->output_fd());
    else graphics.protocol = choose_graphics_protocol(profile.graphics, terminal_identity());
    graphics_ = std::make_unique<GraphicsPresenter>(*terminal_, graphics.protocol, charset_->utf8());
    if (graphics.asked) terminal_->note_asked(TerminalQuery::device_attributes);
    input_ = std::make_unique<TerminalInput>(STDIN_FILENO, resize_fd_, terminal_reports_mouse());
    // The answers the question read are the input's too, as are keys typed meanwhile.
    input_->feed(graphics.received);
    return std::nullopt;
}

void TerminalSession::hold_error_stream() {
    if (!isatty(STDERR_FILENO)) return;
    const char* directory = std::getenv("TMPDIR");
    int held = ::open(directory && *directory ? directory : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (held < 0) return;
    std::fflush(stderr);
    int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0 || dup2(held, STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        close(held);
        return;
    }
    error_stream_ = saved;
    held_errors_ = held;
}

void TerminalSession::give_back_error_stream() {
    if (error_stream_ < 0) return;
    signals::set_held_errors(-1, -1);
    std::fflush(stderr);
    dup2(error_stream_, STDERR_FILENO);
    close(error_stream_);
    error_stream_ = -1;
    char buffer[4096];
    std::string held;
    for (off_t at = 0;;) {
        ssize_t n = pread(held_errors_, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        held.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    write_user_text(STDERR_FILENO, held);
    close(held_errors_);
    held_errors_ = -1;
}

void TerminalSession::release() {
    if (terminal_) {
        if (input_) terminal_->note_answers_seen(input_->replies(), input_->unparsed());
        terminal_->restore();
    }
    give_back_error_stream();
    if (signals_installed_) {
        signals::remove_restore();
        signals_installed_ = false;
    }
    if (resize_fd_ >= 0) {
        signals::close_resize_pipe();
        resize_fd_ = -1;
    }
    if (set_taken_variable_) {
        unsetenv(terminal_taken_variable);
        set_taken_variable_ = false;
    }
}

void TerminalSession::flush_after_exit() {
    for (const auto& line : after_exit_) write_user_text(STDOUT_FILENO, line);
    after_exit_.clear();
}

bool TerminalSession::keep_after_exit(std::string_view text) {
    if (!terminal_ || !terminal_->entered()) return false;
    after_exit_.emplace_back(text);
    return true;
}

void TerminalSession::give_back_console_text(bool line_open) {
    if (terminal_) {
        terminal_->write(console_after_exit_);
        if (line_open) terminal_->write("\r\n");
    }
    console_after_exit_.clear();
}

bool TerminalSession::streams_console_text() const { return terminal_ && (enter_pending_ || taken_late_); }

bool TerminalSession::write_console_text(const std::string& shown) {
    // Written while the screen is taken, the text is also kept for the user's own
    // screen, after it is given back.
    if (taken_late_) {
        console_after_exit_ += shown;
        return false;
    }
    terminal_->write(shown);
    return true;
}

bool TerminalSession::terminal_too_small() const {
    TerminalSize size;
    return terminal_ && terminal_->size(size) && smaller_than_screen(size);
}

bool TerminalSession::screen_too_small() const {
    return too_small_ || (terminal_ && !terminal_->entered() && terminal_too_small());
}

void TerminalSession::resize() {
    if (!terminal_ || !terminal_->entered()) return;
    TerminalSize size;
    if (!terminal_->size(size)) return;
    if (smaller_than_screen(size)) {
        too_small_ = true;
        terminal_->write(size_notice(program_name_, size.columns, size.rows, text_screen_rows(), *charset_));
        return;
    }
    too_small_ = false;
    place_screen();
    terminal_->write("\x1b[0m\x1b[H\x1b[2J");
    presenter_->invalidate();
    graphics_->invalidate();
    redraw_();
}

void TerminalSession::place_screen() {
    TerminalSize size;
    if (!terminal_ || !terminal_->size(size)) return;
    origin_ = screen_origin(place_, size.columns, size.rows, text_screen_rows());
    presenter_->set_origin(origin_);
}

void TerminalSession::write_user_text(int fd, std::string_view utf8) const {
    // Only a terminal reads with the locale's character set; a file gets the bytes written.
    if (charset_->utf8() || !isatty(fd)) write_all(fd, utf8);
    else write_all(fd, charset_->text(utf8));
}

void TerminalSession::reassert() {
    if (!terminal_) return;
    terminal_->reassert();
    resize();
}

void TerminalSession::enter(bool owner) {
    enter_pending_ = false;
    // What reaches the error stream while the screen is taken would vanish with it.
    if (owner) hold_error_stream();
    terminal_->enter(owner);
    if (owner) {
        setenv(terminal_taken_variable, "1", 1);
        set_taken_variable_ = true;
        if (signals_installed_)
            signals::update_restore(terminal_->output_fd(), terminal_->restore_sequence(), &terminal_->saved_modes());
        else signals::install_restore(terminal_->output_fd(), terminal_->restore_sequence(), &terminal_->saved_modes());
    } else {
        signals::install_restore(-1, {}, nullptr);
    }
    signals_installed_ = true;
    // A signal that ends the run still gives the user what was held.
    signals::set_held_errors(held_errors_, error_stream_);
}

// The screen is taken when the program first draws on it (or waits for a key,
// which needs the terminal's raw modes).
void TerminalSession::enter_when_due(bool awaiting_input, uint32_t screen_generation, bool graphics_mode) {
    if (!enter_pending_) return;
    if (!awaiting_input && screen_generation == undrawn_generation_ && !graphics_mode) return;
    if (screen_optional_ && terminal_too_small()) return;
    enter(true);
    taken_late_ = true;
    // The terminal may have changed its size since the program started.
    place_screen();
    presenter_->invalidate();
    // Too small already: the notice, until the terminal grows.
    if (terminal_too_small()) resize();
}

void TerminalSession::count_as_undrawn(uint32_t screen_generation) {
    if (enter_pending_) undrawn_generation_ = screen_generation;
}

void TerminalSession::present_text(const BiosData& screen) {
    // Back in a text mode: the picture goes and the text screen is drawn whole.
    if (graphics_->showing()) {
        graphics_->leave();
        presenter_->invalidate();
    }
    presenter_->present(screen);
}

void TerminalSession::present_graphics(uint64_t now, const std::function<Frame()>& fetch) {
    graphics_->present(now, terminal_area(terminal_->output_fd()), fetch);
}

void TerminalSession::show_at_cursor(const Frame& frame) {
    terminal_->write(encode_frame_at_cursor(frame, terminal_area(terminal_->output_fd()), graphics_->protocol(),
                                            charset_->utf8()));
}

}  // namespace pc
