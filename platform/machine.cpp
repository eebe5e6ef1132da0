#include "platform/machine.h"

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
#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/bios/ems.h"
#include "platform/host/console_text.h"
#include "platform/host/graphics_presenter.h"
#include "platform/host/graphics_query.h"
#include "platform/host/machine_session.h"
#include "platform/bios/keyboard.h"
#include "platform/machine_profile.h"
#include "platform/bios/mouse_driver.h"
#include "platform/host/signals.h"
#include "platform/host/terminal_input.h"
#include "platform/host/terminal_charset.h"
#include "platform/host/terminal_session.h"
#include "platform/host/write_all.h"
#include "platform/hardware/text_screen.h"
#include "platform/bios/video_bios.h"
#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

// The machine of this process. Headless (no terminal) means no session: the
// screen lives only in the segment, where tests read it.
struct MachineState {
    bool booted = false;
    std::string executable;
    std::string program_name = "pictra";
    std::unique_ptr<InputSource> input;       // without a terminal
    std::unique_ptr<TerminalSession> session;  // on a terminal
    bool joined = false;  // the screen is that of a program that started this one
    // Without a terminal (a script), console text goes to the error stream.
    bool console_to_error_stream = false;
    // The console's text on the user's screen or stream did not end its line:
    // the prompt that follows the program must not stand on it.
    bool console_line_open = false;
    // How the error stream is read, when console text goes there: made at the
    // first such text, as most runs write none and a start should not pay for
    // a table of the user's character set.
    std::unique_ptr<TerminalCharset> stream_charset;
};

MachineState state;

std::string read_own_executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("pictra") : p.string();
}

// Where input comes from: the terminal, else the source given at boot.
InputSource* input() { return state.session ? &state.session->input() : state.input.get(); }

void release_terminal() {
    if (state.session) state.session->release();
}

void flush_after_exit() {
    if (state.session) state.session->flush_after_exit();
}

void give_back_console_text() {
    if (state.session) state.session->give_back_console_text(state.console_line_open);
    else if (state.console_to_error_stream && state.console_line_open) write_all(STDERR_FILENO, "\n");
    state.console_line_open = false;
}

void restore_at_exit() {
    release_terminal();
    give_back_console_text();
    flush_after_exit();
}

void handle_resize() {
    if (state.session) state.session->resize();
}

void route(const InputEvent& event) {
    if (std::holds_alternative<MouseEvent>(event) && state.session) state.session->note_mouse_report();
    // The user cannot see what a key or a click would act on.
    if (state.session && state.session->too_small() && !std::holds_alternative<ResizeEvent>(event)) return;
    if (auto* k = std::get_if<KeyEvent>(&event)) deliver_keystroke(k->character, k->scan, k->text);
    else if (auto* m = std::get_if<MouseEvent>(&event)) deliver_mouse(state.session ? state.session->screen_mouse(*m) : *m);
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

void enter_terminal_when_due(bool awaiting_input) {
    if (state.session) state.session->enter_when_due(awaiting_input, bios().generation, screen_geometry().graphics);
}

int take_terminal(bool joined, bool at_once, bool draws_pictures, bool screen_optional) {
    state.session = std::make_unique<TerminalSession>(state.program_name, screen_optional, [] { present(); });
    if (auto refusal = state.session->take(joined, at_once, draws_pictures, machine_profile())) {
        state.session.reset();
        return fail_boot(*refusal);
    }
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
        // A screen made here is as tall as the profile says; automatic, the
        // terminal decides below, else it is the PC's 25 rows. A joined screen
        // keeps the height its creator gave it.
        if (!joined) set_text_screen_rows(profile->rows != 0 ? profile->rows : screen_rows);
        reset_keyboard();
        reset_clock(profile->virtual_clock);
        boot_ems(profile->ems, profile->ems_pages);
        boot_video(*profile);
        if (use_terminal) {
            if (int status = take_terminal(joined, options.require_terminal, options.draws_pictures,
                                               options.screen_optional);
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
        // The console's window is the whole screen, whose height is known now.
        reset_console();
        bool mouse = profile->mouse == MachineProfile::Mouse::on ||
                     (profile->mouse == MachineProfile::Mouse::automatic && input()->has_mouse());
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
    if (state.session) {
        state.session->count_as_undrawn(bios().generation);
        present();
    }
    return 0;
}

void shutdown() {
    if (!state.booted) return;
    // A program that ends in a graphics mode (the viewer's /stay) leaves its
    // picture as the PC's monitor went on showing it: in the snapshot, and on the
    // user's own screen once the terminal is given back. A child program on its
    // parent's screen leaves it to the parent. One that drew its picture and
    // ended without waiting never took the screen, which is still its own.
    const bool own_screen = state.session && state.session->owns_terminal();
    const Frame left_on_screen = own_screen ? current_frame() : Frame{};
    shutdown_video();
    if (state.session) {
        present();
        state.session->leave_graphics();
    }
    release_terminal();
    give_back_console_text();
    if (!left_on_screen.rgb.empty()) state.session->show_at_cursor(left_on_screen);
    // The terminal is closed before the lines kept for the standard output follow it.
    if (state.session) state.session->close_terminal();
    flush_after_exit();
    state.session.reset();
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
    if (!state.session || state.session->too_small()) return;
    enter_terminal_when_due(false);
    if (!state.session->entered() || state.session->too_small()) return;
    if (screen_geometry().graphics) state.session->present_graphics(now_ms(), current_frame);
    else state.session->present_text(bios());
}

namespace {

// Under the virtual clock a timed wait on the terminal takes no real time: what
// the terminal holds is taken in at once, and the time is the clock's to advance.
bool terminal_waits_untimed() { return state.session && machine_profile().virtual_clock; }

// A wait of timeout_ms (-1: none) cut short where a held-back graphics frame is
// due, so the last frame of a fade reaches the terminal even when nothing else
// happens after it.
int until_frame_due(int timeout_ms) {
    if (!state.session) return timeout_ms;
    auto due = state.session->frame_due();
    if (!due) return timeout_ms;
    uint64_t now = now_ms();
    int wait = *due > now ? static_cast<int>(*due - now) : 0;
    return timeout_ms < 0 ? wait : std::min(timeout_ms, wait);
}

}  // namespace

void idle() {
    if (input_interactive() && state.session) enter_terminal_when_due(true);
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
    auto event = input()->wait(wait);
    if (event) return route_and_pump(event);
    // The wait was cut short for a held-back frame: it has waited out the interval
    // (in real time, which the virtual clock does not count, or not at all under
    // the virtual clock on a terminal), so it is drawn now.
    if (state.session && state.session->frame_due() && (!due || now_ms() < *due)) {
        if (screen_geometry().graphics) state.session->present_graphics(*state.session->frame_due(), current_frame);
        return;
    }
    // The repeat of a held button is due now; under the virtual clock time jumps there.
    if (due) wait_until(*due, [] { return false; });
}

void pump_input() {
    if (!input()) return;
    while (auto event = input()->wait(0)) {
        route(*event);
        if (std::holds_alternative<MouseEvent>(*event)) break;
    }
}

void wait_for_input(int timeout_ms) {
    if (timeout_ms < 0) timeout_ms = 0;
    // A program waiting in a graphics mode (between the steps of a fade) shows its
    // screen meanwhile.
    if (state.session && screen_geometry().graphics) {
        present();
        timeout_ms = until_frame_due(timeout_ms);
    }
    if (state.session) {
        enter_terminal_when_due(true);
        return route_and_pump(input()->wait(timeout_ms));
    }
    pump_input();
    struct timespec ts {};
    ts.tv_sec = timeout_ms / 1000;
    ts.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void wait_for_input_virtual(int timeout_ms) {
    if (!input_interactive()) return;
    if (state.session) {
        enter_terminal_when_due(true);
        // A program waiting in a graphics mode (a fade's step) shows its screen.
        if (screen_geometry().graphics) present();
        route_and_pump(input()->wait(0));
        // Only a sequence begun (a lone Esc so far) is given its short real wait:
        // else the Esc typed would come too late for the wait it should end.
        if (state.session->input().pending())
            route_and_pump(input()->wait(TerminalInput::escape_timeout_ms));
        return;
    }
    route_and_pump(input()->wait(timeout_ms < 1 ? 1 : timeout_ms));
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
    while (auto event = input()->wait(timeout_ms)) {
        if (std::holds_alternative<KeyEvent>(*event) && !(state.session && state.session->too_small())) return true;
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
    if (!state.session) {
        if (take_key_now(0)) return true;
        wait_for_fd(fd, timeout_ms, look_again_ms);
        return false;
    }
    // A sequence begun (an Esc so far) is finished by its short timeout.
    if (state.session->input().pending()) return take_key_now(TerminalInput::escape_timeout_ms);
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, fd >= 0 ? 2 : 1, timeout_ms) <= 0) return false;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
    // The started program may have begun to wait for this very key.
    if (keyboard_claimed()) return false;
    return take_key_now(0);
}

void repaint_terminal() {
    if (state.session) state.session->reassert();
}

bool stream_console_text(std::string_view text) {
    const bool to_error_stream = state.console_to_error_stream;
    if (!to_error_stream && !(state.session && state.session->streams_console_text())) return false;
    if (to_error_stream && !state.stream_charset)
        state.stream_charset = std::make_unique<TerminalCharset>(user_terminal_charset(BoxGlyphs::automatic));
    const std::string shown =
        to_error_stream ? console_text(text, ConsoleLineEnds::stream, *state.stream_charset)
                        : console_text(text, ConsoleLineEnds::terminal, state.session->charset());
    if (shown.empty()) return false;
    state.console_line_open = shown.back() != '\n';
    if (to_error_stream) {
        write_all(STDERR_FILENO, shown);
        return false;
    }
    return state.session->write_console_text(shown);
}

void screen_text_streamed() {
    if (state.session) state.session->count_as_undrawn(bios().generation);
}

void print_after_exit(std::string_view text) {
    if (!(state.session && state.session->keep_after_exit(text))) write_all(STDOUT_FILENO, text);
}

const std::string& executable_path() {
    if (state.executable.empty()) state.executable = read_own_executable();
    return state.executable;
}

bool input_interactive() { return input() && input()->interactive(); }

bool has_terminal() { return state.session != nullptr; }

bool owns_terminal() { return state.session && state.session->owns_terminal(); }

bool screen_too_small() { return state.session && state.session->screen_too_small(); }

void ring_bell() {
    if (state.session) state.session->ring_bell();
}

}  // namespace pc
