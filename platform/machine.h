#pragma once
// Boots and shuts down the emulated PC of one program: reads the machine profile,
// creates (or, in a child started by another program, joins) the shared text
// screen, takes the terminal or runs headless, and restores the terminal on every
// way out, signals included.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hardware/program_ending.h"
#include "platform/host/input_events.h"
#include "platform/host/program_exit.h"

namespace pc {

struct BootOptions {
    // Text of the machine profile; unset reads PICTRA_MACHINE.
    std::optional<std::string> profile;
    // Headless: no terminal is touched; input comes from `input` (or nothing).
    bool headless = false;
    std::unique_ptr<InputSource> input;
    // The program refuses to run without a terminal on standard input, or on one
    // smaller than its screen, 80x24 or 80x25 (the shell). Others run on a
    // terminal of any size.
    bool require_terminal = false;
    // The program's screen only shows windows that also have a line form (the
    // converters): on a terminal smaller than the screen it is not taken and
    // screen_too_small() tells the program to use the lines.
    bool screen_optional = false;
    // Host path of the running executable; unset reads /proc/self/exe.
    std::optional<std::string> executable;
    // Host directory the program was started in; unset is the process's own.
    std::optional<std::string> start_directory;
    // The program draws pictures (the viewer): the terminal is asked which
    // picture form it draws. Others do not pay the wait for its answer.
    bool draws_pictures = false;
};

// Boots the machine. Returns 0, or the exit status after a clear message on the
// error stream (bad profile, no terminal or one smaller than the screen where the
// program requires one).
int boot(BootOptions options);
// Presents the last screen, releases the terminal exactly as it was found.
void shutdown();
bool booted();

// terminate(status) ends the program from anywhere (program_exit.h).

// Boots, runs body, shuts down; returns the program's exit status. body's return
// value, a terminate() status or 1 after an unexpected exception.
int run_program(BootOptions options, int (*body)(int, char**), int argc, char** argv);

// Draws what changed on the screen to the terminal (nothing headless).
void present();
// Blocks until input arrives (or, with a held mouse button, the next repeat is
// due), after presenting the screen. Returns at once when no input can come.
void idle();
// Takes in input that has arrived, without blocking.
void pump_input();
// Redraws the whole terminal: after a child program ran on it.
void repaint_terminal();

// A line for the standard output that must survive the program's screen: written
// once the terminal is restored (at once without a terminal).
void print_after_exit(std::string_view text);

// Host path of the running executable.
const std::string& executable_path();

// ---- for the PC's own modules ----

// Waits up to timeout_ms for terminal input and takes in what arrives (with any
// other source: takes in what is there and sleeps). The clock's real-time waits.
void wait_for_input(int timeout_ms);
// Under the virtual clock: gives the input source a timed wait that takes no real
// time (a test script runs its checks due there and hands over its next event; a
// terminal is read without blocking, a begun sequence given its short wait).
void wait_for_input_virtual(int timeout_ms);
// While a program this one started runs on its screen: waits up to timeout_ms
// (-1: no limit) for fd (the started program's end, or -1) to become readable
// or for a key, which is then taken and used up. A key the started program
// waits for is its own and left to it. True when a key was taken.
bool take_key_beside_child(int fd, int timeout_ms);
// A program's ending by a signal, for the program that started it on its
// screen: note_ending_by_signal and the rest (program_ending.h).
// A program on the screen of the program that started it keeps its complaint
// (write_complaint, console.h) there as well, as the terminal would show it;
// the starter takes it once the program has ended (what is kept is emptied
// before each start; take_complaint, program_ending.h). At most complaint_room
// bytes are kept.
void note_complaint(std::string_view text);
// False when no one can ever type (headless without a script, no terminal).
bool input_interactive();
// Whether the machine draws on a terminal.
bool has_terminal();
// Whether that terminal is this program's own, not the screen of a parent
// program that started it.
bool owns_terminal();
// The machine draws on a terminal smaller than its screen: nothing drawn
// is seen (the terminal shows a notice, if it is taken) and no key or click is
// taken in until the terminal is large enough again.
bool screen_too_small();
// Text the console writes at its cursor (code page 437) also reaches the user:
// on the user's own screen while the terminal is not taken yet, after it is
// given back when it was taken late, on the error stream without a terminal
// and in a child program on its parent's screen (whose parent takes it up:
// exec_program).
// True when it was written to the user's screen now.
bool stream_console_text(std::string_view text);
// The console's last change was such text: it does not make the terminal be taken.
void screen_text_streamed();
// BEL to the terminal, when there is one.
void ring_bell();

}  // namespace pc
