#include "platform/machine.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/bios/ems.h"
#include "platform/host/console_text.h"
#include "platform/host/graphics_presenter.h"
#include "platform/host/graphics_query.h"
#include "platform/host/machine_session.h"
#include "platform/bios/keyboard.h"
#include "platform/machine_profile.h"
#include "platform/bios/mouse_driver.h"
#include "platform/host/signals.h"
#include "platform/host/size_notice.h"
#include "platform/host/terminal_colours.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_input.h"
#include "platform/host/terminal_presenter.h"
#include "platform/hardware/text_screen.h"
#include "platform/bios/video_bios.h"
#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

constexpr int min_columns = 80;
constexpr int min_rows = 25;
// Set by a program that owns the terminal, for the children it starts: they find
// the terminal's modes and screen already taken and leave them alone.
constexpr const char* terminal_taken_variable = "PICTRA_TERMINAL_TAKEN";

// The machine of this process. Headless (no terminal) means no presenter: the
// screen lives only in the segment, where tests read it.
struct MachineState {
    bool booted = false;
    std::string executable;
    std::string program_name = "pictra";
    std::unique_ptr<InputSource> input;
    std::unique_ptr<Terminal> terminal;
    std::unique_ptr<TerminalPresenter> presenter;
    std::unique_ptr<GraphicsPresenter> graphics;  // the monitor while a graphics mode is set
    bool terminal_input = false;  // input comes from the terminal (it can block in poll)
    TerminalInput* terminal_reader = nullptr;  // that input, owned by `input`
    int resize_fd = -1;
    bool too_small = false;
    bool set_taken_variable = false;
    bool signals_installed = false;
    std::vector<std::string> after_exit;
    // The terminal is taken (alternate screen, raw modes) only once something is
    // drawn or a key is awaited: until then what the program writes to its
    // streams stays on the user's own screen.
    bool enter_pending = false;
    uint32_t undrawn_generation = 0;  // the screen's generation while nothing is drawn
    bool taken_late = false;  // the terminal was taken when due, not at boot
    bool owns_terminal = false;  // not a parent program's screen
    bool joined = false;         // the screen is that of a program that started this one
    bool screen_optional = false;  // not taken at all while the terminal is too small
    // While the screen is taken, the error stream (when it is the terminal) is
    // held in an unnamed file and written out after the terminal is given back.
    int error_stream = -1;  // the user's error stream, meanwhile
    int held_errors = -1;   // what was written to it meanwhile
    // Console text written while the screen is taken, for the user's own screen
    // after it is given back.
    std::string console_after_exit;
    // Without a terminal (a script), console text goes to the error stream.
    bool console_to_error_stream = false;
    // The console's text on the user's screen or stream did not end its line:
    // the prompt that follows the program must not stand on it.
    bool console_line_open = false;
};

MachineState state;

std::string read_own_executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("pictra") : p.string();
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

bool terminal_reports_mouse() {
    const char* term = std::getenv("TERM");
    if (!term || !*term) return false;
    std::string_view t(term);
    return t != "dumb" && t != "linux" && t.substr(0, 4) != "cons";
}

void hold_error_stream() {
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
    state.error_stream = saved;
    state.held_errors = held;
}

void give_back_error_stream() {
    if (state.error_stream < 0) return;
    signals::set_held_errors(-1, -1);
    std::fflush(stderr);
    dup2(state.error_stream, STDERR_FILENO);
    close(state.error_stream);
    state.error_stream = -1;
    char buffer[4096];
    for (off_t at = 0;;) {
        ssize_t n = pread(state.held_errors, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        write_all(STDERR_FILENO, std::string_view(buffer, static_cast<size_t>(n)));
        at += n;
    }
    close(state.held_errors);
    state.held_errors = -1;
}

void release_terminal() {
    if (state.terminal) state.terminal->restore();
    give_back_error_stream();
    if (state.signals_installed) {
        signals::remove_restore();
        state.signals_installed = false;
    }
    if (state.resize_fd >= 0) {
        signals::close_resize_pipe();
        state.resize_fd = -1;
    }
    if (state.set_taken_variable) {
        unsetenv(terminal_taken_variable);
        state.set_taken_variable = false;
    }
}

void flush_after_exit() {
    for (const auto& line : state.after_exit) write_all(STDOUT_FILENO, line);
    state.after_exit.clear();
}

void give_back_console_text() {
    if (state.terminal) {
        state.terminal->write(state.console_after_exit);
        if (state.console_line_open) state.terminal->write("\r\n");
    } else if (state.console_to_error_stream && state.console_line_open) {
        write_all(STDERR_FILENO, "\n");
    }
    state.console_after_exit.clear();
    state.console_line_open = false;
}

void restore_at_exit() {
    release_terminal();
    give_back_console_text();
    flush_after_exit();
}

bool terminal_too_small() {
    TerminalSize size;
    return state.terminal && state.terminal->size(size) && (size.columns < min_columns || size.rows < min_rows);
}

void show_too_small(const TerminalSize& size) {
    state.terminal->write(size_notice(state.program_name, size.columns, size.rows));
}

void handle_resize() {
    if (!state.terminal || !state.terminal->entered()) return;
    TerminalSize size;
    if (!state.terminal->size(size)) return;
    if (size.columns < min_columns || size.rows < min_rows) {
        state.too_small = true;
        show_too_small(size);
        return;
    }
    state.too_small = false;
    state.terminal->write("\x1b[0m\x1b[H\x1b[2J");
    state.presenter->invalidate();
    state.graphics->invalidate();
    present();
}

void route(const InputEvent& event) {
    if (std::holds_alternative<MouseEvent>(event) && state.terminal) state.terminal->note_mouse_report();
    // The user cannot see what a key or a click would act on.
    if (state.too_small && !std::holds_alternative<ResizeEvent>(event)) return;
    if (auto* k = std::get_if<KeyEvent>(&event)) deliver_keystroke(k->character, k->scan, k->text);
    else if (auto* m = std::get_if<MouseEvent>(&event)) deliver_mouse(*m);
    else handle_resize();
}

// After a mouse event the rest waits for the next turn: the program must get to
// see the button as the event left it before a release (or a key typed after the
// click) overtakes it.
void route_and_pump(const std::optional<InputEvent>& event) {
    if (!event) return;
    route(*event);
    if (!std::holds_alternative<MouseEvent>(*event)) pump_input();
}

int fail_boot(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", state.program_name.c_str(), message.c_str());
    return 1;
}

void enter_terminal(bool owner) {
    state.enter_pending = false;
    // What reaches the error stream while the screen is taken would vanish with it.
    if (owner) hold_error_stream();
    state.terminal->enter(owner);
    if (owner) {
        setenv(terminal_taken_variable, "1", 1);
        state.set_taken_variable = true;
        if (state.signals_installed)
            signals::update_restore(state.terminal->output_fd(), state.terminal->restore_sequence(),
                                    &state.terminal->saved_modes());
        else signals::install_restore(state.terminal->output_fd(), state.terminal->restore_sequence(),
                                 &state.terminal->saved_modes());
    } else {
        signals::install_restore(-1, {}, nullptr);
    }
    state.signals_installed = true;
    // A signal that ends the run still gives the user what was held.
    signals::set_held_errors(state.held_errors, state.error_stream);
}

// The screen is taken when the program first draws on it (or waits for a key,
// which needs the terminal's raw modes).
void enter_terminal_when_due(bool awaiting_input) {
    if (!state.enter_pending) return;
    if (!awaiting_input && bios().generation == state.undrawn_generation && !screen_geometry().graphics) return;
    if (state.screen_optional && terminal_too_small()) return;
    enter_terminal(true);
    state.taken_late = true;
    state.presenter->invalidate();
    // Too small already: the notice, until the terminal grows.
    if (terminal_too_small()) handle_resize();
}

int take_terminal(bool joined, bool at_once, bool draws_pictures) {
    auto terminal = std::make_unique<Terminal>(STDIN_FILENO);
    TerminalSize size;
    if (at_once && terminal->size(size) && (size.columns < min_columns || size.rows < min_rows))
        return fail_boot("the terminal is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                         "; it needs at least 80x25");
    bool owner = !(joined && std::getenv(terminal_taken_variable));
    state.owns_terminal = owner;
    const ColourEnvironment colours = colour_environment();
    const ColourForm colour_form = choose_colour_form(machine_profile().colors, colours);
    PaletteChange palette = run_palette(colour_form, colours);
    terminal->set_run_palette(std::move(palette.set), std::move(palette.reset));
    state.terminal = std::move(terminal);
    // A child on its parent's screen changes nothing, so it has nothing to put off.
    if (at_once || !owner) enter_terminal(owner);
    else {
        // Until then a signal still ends the run through the handler, with nothing to put back.
        state.enter_pending = true;
        signals::install_restore(-1, {}, nullptr);
        state.signals_installed = true;
    }
    state.resize_fd = signals::open_resize_pipe();
    state.presenter = std::make_unique<TerminalPresenter>(
        *state.terminal, colour_form);
    state.graphics = std::make_unique<GraphicsPresenter>(
        *state.terminal, draws_pictures ? ask_graphics_protocol(machine_profile().graphics, terminal_identity(),
                                                                STDIN_FILENO, state.terminal->output_fd())
                                        : choose_graphics_protocol(machine_profile().graphics, terminal_identity()));
    auto reader = std::make_unique<TerminalInput>(STDIN_FILENO, state.resize_fd, terminal_reports_mouse());
    state.terminal_reader = reader.get();
    state.input = std::move(reader);
    state.terminal_input = true;
    return 0;
}

}  // namespace

int boot(BootOptions options) {
    if (state.booted) shutdown();
    install_machine_session({booted, has_terminal, owns_terminal, input_interactive, pump_input, idle, present,
                             repaint_terminal, take_key_beside_child, now_ms, wait_until});
    static bool exit_hook = false;
    if (!exit_hook) {
        std::atexit(restore_at_exit);
        exit_hook = true;
    }
    state = MachineState{};
    state.screen_optional = options.screen_optional;
    state.executable = options.executable ? *options.executable : read_own_executable();
    state.program_name = std::filesystem::path(state.executable).filename().string();
    if (state.program_name.empty()) state.program_name = "pictra";

    std::string text;
    if (options.profile) text = *options.profile;
    else if (const char* env = std::getenv("PICTRA_MACHINE")) text = env;
    std::string error;
    auto profile = parse_machine_profile(text, error);
    if (!profile) return fail_boot("PICTRA_MACHINE: " + error);

    bool use_terminal = false;
    if (!options.headless) {
        if (isatty(STDIN_FILENO)) use_terminal = true;
        else if (options.require_terminal) return fail_boot("standard input is not a terminal");
    }
    const bool console_to_error_stream = !options.headless && !use_terminal;

    std::string start_directory;
    if (options.start_directory) {
        start_directory = *options.start_directory;
    } else {
        std::error_code ec;
        start_directory = std::filesystem::current_path(ec).string();
    }

    try {
        set_machine_profile(*profile);
        bool joined = attach_screen(profile->mono);
        state.joined = joined;
        reset_console();
        reset_keyboard();
        reset_clock(profile->virtual_clock);
        boot_ems(profile->ems, profile->ems_pages);
        boot_video(*profile);
        if (use_terminal) {
            if (int status = take_terminal(joined, options.require_terminal, options.draws_pictures);
                status != 0) {
                shutdown_video();
                shutdown_ems();
                detach_screen();
                set_machine_profile(MachineProfile{});
                state = MachineState{};
                return status;
            }
        } else {
            state.input = options.input ? std::move(options.input) : std::make_unique<NoInput>();
        }
        bool mouse = profile->mouse == MachineProfile::Mouse::on ||
                     (profile->mouse == MachineProfile::Mouse::automatic && state.input->has_mouse());
        reset_mouse(mouse);
        dos::boot(*profile, start_directory, state.executable);
        dos::remove_leftovers_of_dead_runs();
        signals::set_exit_note(note_ending_by_signal);
    } catch (const std::exception& e) {
        release_terminal();
        shutdown_video();
        shutdown_ems();
        detach_screen();
        state = MachineState{};
        return fail_boot(std::string("cannot boot: ") + e.what());
    }
    state.booted = true;
    state.console_to_error_stream = console_to_error_stream;
    state.undrawn_generation = bios().generation;
    if (state.terminal) present();
    return 0;
}

void shutdown() {
    if (!state.booted) return;
    // A program that ends in a graphics mode (the viewer's /stay) leaves its
    // picture as the PC's monitor went on showing it: in the snapshot, and on the
    // user's own screen once the terminal is given back. A child program on its
    // parent's screen leaves it to the parent. One that drew its picture and
    // ended without waiting never took the screen, which is still its own.
    const bool own_screen = state.terminal && state.owns_terminal;
    const Frame left_on_screen = own_screen ? current_frame() : Frame{};
    shutdown_video();
    if (state.terminal) present();
    if (state.graphics) state.graphics->leave();
    release_terminal();
    give_back_console_text();
    if (!left_on_screen.rgb.empty())
        state.terminal->write(encode_frame_at_cursor(
            left_on_screen, terminal_area(state.terminal->output_fd()), state.graphics->protocol()));
    state.terminal.reset();
    flush_after_exit();
    shutdown_ems();
    detach_screen();
    set_machine_profile(MachineProfile{});
    reset_mouse(false);
    reset_keyboard();
    reset_console();
    reset_clock(false);
    state = MachineState{};
}

bool booted() { return state.booted; }

int run_program(BootOptions options, int (*body)(int, char**), int argc, char** argv) {
    if (int status = boot(std::move(options)); status != 0) return status;
    int status = 1;
    try {
        status = body(argc, argv);
    } catch (const ProgramExit& e) {
        status = e.status;
    } catch (const std::exception& e) {
        std::string name = state.program_name;
        shutdown();
        std::fprintf(stderr, "%s: internal error: %s\n", name.c_str(), e.what());
        return 1;
    } catch (...) {
        std::string name = state.program_name;
        shutdown();
        std::fprintf(stderr, "%s: internal error\n", name.c_str());
        return 1;
    }
    shutdown();
    return status;
}

void present() {
    if (!state.presenter || state.too_small) return;
    enter_terminal_when_due(false);
    if (!state.terminal->entered() || state.too_small) return;
    if (screen_geometry().graphics) {
        state.graphics->present(now_ms(), terminal_area(state.terminal->output_fd()), current_frame);
        return;
    }
    // Back in a text mode: the picture goes and the text screen is drawn whole.
    if (state.graphics->showing()) {
        state.graphics->leave();
        state.presenter->invalidate();
    }
    state.presenter->present(bios());
}

namespace {

// Under the virtual clock a timed wait on the terminal takes no real time: what
// the terminal holds is taken in at once, and the time is the clock's to advance.
bool terminal_waits_untimed() { return state.terminal_input && machine_profile().virtual_clock; }

// A wait of timeout_ms (-1: none) cut short where a held-back graphics frame is
// due, so the last frame of a fade reaches the terminal even when nothing else
// happens after it.
int until_frame_due(int timeout_ms) {
    if (!state.graphics) return timeout_ms;
    auto due = state.graphics->due();
    if (!due) return timeout_ms;
    uint64_t now = now_ms();
    int wait = *due > now ? static_cast<int>(*due - now) : 0;
    return timeout_ms < 0 ? wait : std::min(timeout_ms, wait);
}

}  // namespace

void idle() {
    if (input_interactive() && state.terminal) enter_terminal_when_due(true);
    present();
    if (!input_interactive()) return;
    int timeout = -1;
    auto due = mouse_repeat_due();
    if (due) {
        uint64_t now = now_ms();
        if (now >= *due) return pump_input();
        timeout = static_cast<int>(*due - now);
    }
    int wait = until_frame_due(timeout);
    if (wait > 0 && terminal_waits_untimed()) wait = 0;
    auto event = state.input->wait(wait);
    if (event) return route_and_pump(event);
    // The wait was cut short for a held-back frame: it has waited out the interval
    // (in real time, which the virtual clock does not count, or not at all under
    // the virtual clock on a terminal), so it is drawn now.
    if (state.graphics && state.graphics->due() && (!due || now_ms() < *due)) {
        if (screen_geometry().graphics)
            state.graphics->present(*state.graphics->due(), terminal_area(state.terminal->output_fd()), current_frame);
        return;
    }
    // The repeat of a held button is due now; under the virtual clock time jumps there.
    if (due) wait_until(*due, [] { return false; });
}

void pump_input() {
    if (!state.input) return;
    while (auto event = state.input->wait(0)) {
        route(*event);
        if (std::holds_alternative<MouseEvent>(*event)) break;
    }
}

void wait_for_input(int timeout_ms) {
    if (timeout_ms < 0) timeout_ms = 0;
    // A program waiting in a graphics mode (between the steps of a fade) shows its
    // screen meanwhile.
    if (state.graphics && screen_geometry().graphics) {
        present();
        timeout_ms = until_frame_due(timeout_ms);
    }
    if (state.terminal_input) {
        enter_terminal_when_due(true);
        return route_and_pump(state.input->wait(timeout_ms));
    }
    pump_input();
    struct timespec ts {};
    ts.tv_sec = timeout_ms / 1000;
    ts.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void wait_for_input_virtual(int timeout_ms) {
    if (!state.input || !state.input->interactive()) return;
    if (state.terminal_input) {
        enter_terminal_when_due(true);
        // A program waiting in a graphics mode (a fade's step) shows its screen.
        if (state.graphics && screen_geometry().graphics) present();
        route_and_pump(state.input->wait(0));
        // Only a sequence begun (a lone Esc so far) is given its short real wait:
        // else the Esc typed would come too late for the wait it should end.
        if (state.terminal_reader->pending())
            route_and_pump(state.input->wait(TerminalInput::escape_timeout_ms));
        return;
    }
    route_and_pump(state.input->wait(timeout_ms < 1 ? 1 : timeout_ms));
}

namespace {

// A wait on fd alone, cut at most to limit_ms (-1: none).
void wait_for_fd(int fd, int timeout_ms, int limit_ms) {
    int wait = timeout_ms;
    if (limit_ms >= 0 && (wait < 0 || wait > limit_ms)) wait = limit_ms;
    struct pollfd one {fd, POLLIN, 0};
    ::poll(&one, fd >= 0 ? 1 : 0, wait);
}

// What the input holds now, taken in: true at the first key (used up; clicks
// and resizes are acted on as ever).
bool take_key_now(int timeout_ms) {
    while (auto event = state.input->wait(timeout_ms)) {
        if (std::holds_alternative<KeyEvent>(*event) && !state.too_small) return true;
        route(*event);
        timeout_ms = 0;
    }
    return false;
}

}  // namespace

void note_complaint(std::string_view text) {
    if (!screen_attached() || !state.joined) return;
    BiosData& data = bios();
    const std::string shown = console_text(text, ConsoleLineEnds::stream);
    const size_t at = std::min<size_t>(data.complaint_length, complaint_room);
    const size_t n = std::min(shown.size(), complaint_room - at);
    std::copy_n(shown.data(), n, data.complaint + at);
    data.complaint_length = static_cast<uint16_t>(at + n);
}

bool take_key_beside_child(int fd, int timeout_ms) {
    // How often a wait without the terminal looks again: a script's keys, or
    // the keyboard given back by the started program.
    constexpr int look_again_ms = 50;
    if (!input_interactive()) {
        wait_for_fd(fd, timeout_ms, -1);
        return false;
    }
    if (keyboard_claimed()) {
        wait_for_fd(fd, timeout_ms, look_again_ms);
        return false;
    }
    // Typed ahead while this program was busy: typed during the run all the same.
    if (take_waiting_key()) return true;
    if (!state.terminal_input) {
        if (take_key_now(0)) return true;
        wait_for_fd(fd, timeout_ms, look_again_ms);
        return false;
    }
    // A sequence begun (an Esc so far) is finished by its short timeout.
    if (state.terminal_reader->pending()) return take_key_now(TerminalInput::escape_timeout_ms);
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, fd >= 0 ? 2 : 1, timeout_ms) <= 0) return false;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
    // The started program may have begun to wait for this very key.
    if (keyboard_claimed()) return false;
    return take_key_now(0);
}

void repaint_terminal() {
    if (!state.terminal) return;
    state.terminal->reassert();
    handle_resize();
}

bool stream_console_text(std::string_view text) {
    const bool to_error_stream = state.console_to_error_stream;
    if (!to_error_stream && (!state.terminal || (!state.enter_pending && !state.taken_late))) return false;
    const std::string shown =
        console_text(text, to_error_stream ? ConsoleLineEnds::stream : ConsoleLineEnds::terminal);
    if (shown.empty()) return false;
    state.console_line_open = shown.back() != '\n';
    if (to_error_stream) {
        write_all(STDERR_FILENO, shown);
        return false;
    }
    // Written while the screen is taken, the text is also kept for the user's own
    // screen, after it is given back.
    if (state.taken_late) {
        state.console_after_exit += shown;
        return false;
    }
    state.terminal->write(shown);
    return true;
}

void screen_text_streamed() {
    if (state.enter_pending) state.undrawn_generation = bios().generation;
}

void print_after_exit(std::string_view text) {
    if (state.terminal && state.terminal->entered()) state.after_exit.emplace_back(text);
    else write_all(STDOUT_FILENO, text);
}

const std::string& executable_path() {
    if (state.executable.empty()) state.executable = read_own_executable();
    return state.executable;
}

bool input_interactive() { return state.input && state.input->interactive(); }

bool has_terminal() { return state.terminal != nullptr; }

bool owns_terminal() { return state.terminal && state.owns_terminal; }

bool screen_too_small() { return state.too_small || (state.terminal && !state.terminal->entered() && terminal_too_small()); }

void ring_bell() {
    if (state.terminal) state.terminal->write("\a");
}

}  // namespace pc
