#include "shell/start_up.h"

#include <string>

#include "platform/bios/multiplex.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/dos/dos_programs.h"
#include "platform/dos/dos_version.h"
#include "platform/machine.h"
#include "platform/machine_profile.h"
#include "shell/files/interrupted_saves.h"
#include "shell/main_loop.h"
#include "shell/panel/notices.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/listing_store.h"
#include "shell/panel/main_screen.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "shell/shell_config.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/textui.h"

namespace {

constexpr int notice_fg = color::yellow;
constexpr int notice_bg = color::black;
constexpr int notice_highlight = color::white;

bool windows_running() {
    pc::Regs r;
    r.ax = 0x160A;
    pc::int2f(r);
    return r.ax == 0;
}

pc::Regs dos_version_call(uint8_t al) {
    pc::Regs r;
    r.set_ah(0x30);
    r.set_al(al);
    pc::dos::int21_30(r);
    return r;
}

std::string directory_of(const std::string& path) {
    auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The logo lies beside the programs; the shell is started in any directory, so
// it is named by its place there rather than looked for in the current one. The
// viewer's outcome is of no interest: without it the shell simply goes on. A key
// ends the logo at once and is the viewer's (/skip), so nobody has to sit out
// the half minute its fades take; logo=off leaves it out altogether.
void show_logo(const Shell& shell) {
    if (!pc::machine_profile().logo) return;
    pc::dos::exec_program("LUMAREX.TSK", {"LUMAREX.TSK", shell.program_dir + "LOGO.IMG", "5", "/fade", "/skip"});
}

}  // namespace

void set_program_paths(Shell& shell) {
    std::string program = pc::dos::program_path();
    shell.program_dir = directory_of(program);
    shell.store.program_dir = shell.program_dir;
    set_message_program_path(program);
}

void ready_shell(Shell& shell) {
    set_program_paths(shell);
    choose_listing_store(shell.store);
    load_config(shell.config, shell.program_dir);
    shell.current_drive = static_cast<char>('A' + pc::dos::default_drive());
    allocate_listing_areas(shell.store);
}

void start_up(Shell& shell) {
    set_program_paths(shell);

    if (mouse_reset()) mouse_set_ratio(4, 8);

    auto info = pc::text_info();
    shell.startup_attribute = info.attribute;
    shell.startup_mode = info.video_mode;

    pc::set_foreground(color::white);
    pc::clear_window();

    if (windows_running()) show_help(help_topic::windows, notice_fg, notice_bg, notice_highlight);

    if (shell.startup_mode == 7) {
        pc::print_after_exit(format_text("Pictra %4.2lf requires color", {pictra_version}) + "\n");
        pc::terminate(1);
    }

    choose_listing_store(shell.store);

    show_logo(shell);

    auto version = dos_version_call(0);
    shell.dos_version = static_cast<float>(version.al() + version.ah() / 100.0);

    int notice_shown = load_config(shell.config, shell.program_dir);

    if (shell.dos_version == 7.0f && notice_shown == 0) {
        if (dos_version_call(0).bh() != 0) {
            show_help(help_topic::dos_7, notice_fg, notice_bg, notice_highlight);
            save_config(shell.config, 1);
        }
    }

    pc::set_background(shell.config.panel_background);
    shell.current_drive = static_cast<char>('A' + pc::dos::default_drive());

    allocate_listing_areas(shell.store);

    hide_cursor(1);
    paint_main_screen(shell);
    shell.regions[10] = panel_click_region();

    shell.redraw = true;
    shell.page = 1;
    // Saves that a kill cut short are put right first; copies that earlier
    // runs kept are told about on the screen the user will work on, and stay
    // where they are.
    settle_interrupted_saves(shell);
    leftover_copy_notices(shell);
}

void clean_up(Shell& shell) {
    if (mouse.present) mouse_set_ratio(8, 16);
    hide_cursor(0);
    pc::set_whole_screen_window();
    release_listing_store(shell.store);
    pc::set_attribute(shell.startup_attribute);
    pc::clear_window();
}

int pictra_main(int, char**) {
    Shell shell;
    start_up(shell);
    main_loop(shell);
    clean_up(shell);
    return 0;
}
