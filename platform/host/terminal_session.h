#pragma once
// A program's run on the user's terminal: the terminal taken (alternate screen,
// raw modes) once something is drawn or a key awaited, the monitors of the text
// and the graphics screen on it, its input, the error stream held while the
// screen is taken, what must reach the user's own screen after the terminal is
// given back, and the notice of a terminal too small for the screen. The
// screen made for the program takes the terminal's height when that is 24 rows.
// Every way out gives the terminal back exactly as it was found.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/graphics_presenter.h"
#include "platform/host/screen_placement.h"
#include "platform/host/terminal_charset.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_input.h"
#include "platform/host/terminal_presenter.h"

namespace pc {

struct MachineProfile;

class TerminalSession {
public:
    // program_name names the program in the size notice. screen_optional: the
    // program's windows also have a line form (the converters), so the screen is
    // not taken at all while the terminal is too small. redraw presents the
    // machine's screen after a resize.
    TerminalSession(std::string program_name, bool screen_optional, std::function<void()> redraw);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Takes the terminal on standard input. A program on the screen of a parent
    // program that took the terminal (joined) shares it and changes nothing of
    // it; one that needs the terminal at once (at_once) takes it now, others
    // when they first draw or wait for a key. The graphics form is asked of the
    // terminal only for a program that draws pictures. The reason, when the
    // terminal is too small for a program that needs it at once.
    std::optional<std::string> take(bool joined, bool at_once, bool draws_pictures, const MachineProfile& profile);

    // Takes the terminal when it is due: at the first key awaited, or once the
    // screen changed from its undrawn generation (or shows graphics).
    void enter_when_due(bool awaiting_input, uint32_t screen_generation, bool graphics_mode);
    // What the screen counts as while nothing is drawn: text streamed to the
    // user's screen does not make the terminal be taken.
    void count_as_undrawn(uint32_t screen_generation);

    // Puts the terminal's modes back, gives back the held error stream and the
    // signal handlers' restore, closes the resize pipe.
    void release();
    // Console text kept while the screen was taken goes to the user's own
    // screen, ending its line when line_open.
    void give_back_console_text(bool line_open);
    // The lines for the standard output kept while the terminal was taken.
    void flush_after_exit();
    // Keeps a line for the standard output until the terminal is given back;
    // false when the terminal is not taken (the line may be written now).
    bool keep_after_exit(std::string_view text);
    // Whether console text written now streams to the user's own screen: the
    // terminal is not taken yet, or was taken late.
    bool streams_console_text() const;
    // Writes such text: on the user's screen now (true), or kept for it after
    // the terminal is given back when it was taken late.
    bool write_console_text(const std::string& shown);

    // A resize: the notice while the terminal is too small, else the terminal
    // cleared and the screen drawn whole.
    void resize();
    // After another program ran on the terminal: its modes taken again and the
    // screen drawn whole.
    void reassert();
    // The terminal shows the too-small notice: nothing drawn is seen.
    bool too_small() const { return too_small_; }
    // The terminal is too small, or would be once it is taken.
    bool screen_too_small() const;

    // Draws the text screen (after a picture, the whole of it).
    void present_text(const BiosData& screen);
    // Draws the graphics screen at time now from the frame fetch gives.
    void present_graphics(uint64_t now, const std::function<Frame()>& fetch);
    // When a held-back graphics frame is due.
    std::optional<uint64_t> frame_due() const { return graphics_->due(); }
    // The picture leaves the terminal.
    void leave_graphics() { graphics_->leave(); }
    // A picture left on the user's own screen, at the cursor, after the
    // terminal is given back.
    void show_at_cursor(const Frame& frame);
    // The terminal is closed; nothing more is drawn.
    void close_terminal() { terminal_.reset(); }

    // A mouse report in the terminal's cells, in the screen's.
    MouseEvent screen_mouse(const MouseEvent& event) const { return pc::screen_mouse(event, origin_); }
    // How text is written for the user's terminal.
    const TerminalCharset& charset() const { return *charset_; }

    bool entered() const { return terminal_->entered(); }
    // Not the screen of a parent program.
    bool owns_terminal() const { return owns_terminal_; }
    TerminalInput& input() { return *input_; }
    void note_mouse_report() { terminal_->note_mouse_report(); }
    void ring_bell() { terminal_->write("\a"); }

private:
    void enter(bool owner);
    void hold_error_stream();
    void give_back_error_stream();
    bool terminal_too_small() const;
    // The screen's place on the terminal at its present size.
    void place_screen();
    // Text for the user's own screen on fd, in the terminal's character set there.
    void write_user_text(int fd, std::string_view utf8) const;

    std::string program_name_;
    bool screen_optional_ = false;
    std::function<void()> redraw_;
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<TerminalCharset> charset_ = std::make_unique<TerminalCharset>(utf8_charset());
    ScreenPlace place_ = ScreenPlace::centre;
    ScreenOrigin origin_;
    std::unique_ptr<TerminalPresenter> presenter_;
    std::unique_ptr<GraphicsPresenter> graphics_;  // the monitor while a graphics mode is set
    std::unique_ptr<TerminalInput> input_;
    int resize_fd_ = -1;
    bool too_small_ = false;
    bool set_taken_variable_ = false;
    bool signals_installed_ = false;
    std::vector<std::string> after_exit_;
    // The terminal is taken only once something is drawn or a key is awaited:
    // until then what the program writes to its streams stays on the user's own
    // screen.
    bool enter_pending_ = false;
    uint32_t undrawn_generation_ = 0;  // the screen's generation while nothing is drawn
    bool taken_late_ = false;          // the terminal was taken when due, not at boot
    bool owns_terminal_ = false;       // not a parent program's screen
    // While the screen is taken, the error stream (when it is the terminal) is
    // held in an unnamed file and written out after the terminal is given back.
    int error_stream_ = -1;  // the user's error stream, meanwhile
    int held_errors_ = -1;   // what was written to it meanwhile
    // Console text written while the screen is taken, for the user's own screen
    // after it is given back.
    std::string console_after_exit_;
};

}  // namespace pc
