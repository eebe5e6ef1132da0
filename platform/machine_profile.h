#pragma once
// The hardware the emulated PC has, read from PICTRA_MACHINE: a comma-separated
// list of key=value. Every key has a default that suits a normal user; child
// programs inherit the variable and so see the same machine.
//
//   ems=on|off            EMS driver (on)          emspages=N   its free pages, 0-2048 (512)
//   mouse=on|off|auto     mouse driver (auto: when the terminal can report one)
//   video=color|mono      text mode 3 or 7 (color) windows=on|off  int 2Fh/160Ah answer (off)
//   rows=auto|24|25       the text screen's rows (auto: 24 on a terminal of 24 rows
//                         at the start, else 25)
//   os2window=on|off      the OS/2 DOS box runs in a window: the answer of the
//                         probe program ISWINDOW.COM (off)
//   dos=M.N               DOS version; "7.1" is 7.10 (6.22)      oem=N  0-255 (0)
//   diskettes=1|2         (1)                      cdrom=LETTER  a CD-ROM drive (none)
//   drives=C:/;D:/media/usb   letters and host directories, ';' between drives; an
//                         item after drives= that looks like X:/path also belongs to
//                         it, so drives=C:/,D:/media/usb is the same. Without it C: is /
//                         and the volumes mounted in /media/NAME, /media/USER/NAME or
//                         /run/media/USER/NAME follow as D:, E:, ... in mount point
//                         order (a disc, iso9660 or udf, is the CD-ROM drive: the
//                         cdrom= letter when given); a letter stays with its mount
//                         point for the run, and a volume unmounted is no drive.
//   mounts=FILE           the mount table read for that, in the form of
//                         /proc/self/mounts (/proc/self/mounts)
//   mountroot=DIR         the directory holding those places: DIR/media/...,
//                         DIR/run/media/... (/); with mounts= lets a test stand a
//                         table of its own volumes in a directory of its own
//   adapter=vesa|vesa640|vga|paradise|trident|tseng|ati   (vesa); named, the
//                         viewer's first start asks whether the card it found is right
//   vesagran=KB           the VESA window granularity: 1, 2, 4, 8, 16, 32 or 64 (64)
//   vesawin=KB            the VESA window size: 1 to 64, a power of two, not below
//                         the granularity (64)
//   clock=real|virtual    (real)                   snapshot=FILE  graphics screen as PNG
//   graphics=auto|kitty|sixel|blocks  the picture form of graphics modes on the
//                         terminal (auto: from TERM, TERM_PROGRAM, KITTY_WINDOW_ID)
//   colors=auto|truecolor|256|16  the form of the text colours on the terminal
//                         (auto: from COLORTERM, TERM, VTE_VERSION, XTERM_VERSION, MLTERM)
//   place=centre|corner   where the 80x25 screen stands on a larger terminal: in
//                         the middle, or in the top-left corner (centre)
//   boxes=auto|ascii      frames in the terminal's own line glyphs (UTF-8, or its
//                         line-drawing set in another locale), or as + - | (auto)
//   lpt1=PORT .. lpt3=PORT  where each printer port leads (platform/host/printer_port.h):
//                         cups:QUEUE, cups: (the CUPS server's default destination),
//                         a character device or FIFO (/dev/usb/lp0), or a host file
//                         each print is appended to (lpt1=cups:, lpt2 and lpt3 none)
//   names=long|dos       whether the DOS kernel has DOS 7's long-name functions
//                         (platform/dos/dos_long_names.h) beside the 8.3 ones (long)
//   comments=utf8|cp437   the encoding a new comment is written in: UTF-8, as the
//                         tools of today read comments, or code page 437 for a
//                         collection shared with the PC (utf8)
//   logo=on|off           the shell shows its logo picture at its start (on)
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct DriveMapping {
    char letter = 'C';      // upper case
    std::string host_root;  // absolute host directory
};

// How graphics modes are drawn on the terminal: a picture form, or automatic.
enum class GraphicsChoice { automatic, kitty, sixel, blocks };
// How the text colours are sent to the terminal: a form, or automatic.
enum class ColourChoice { automatic, truecolor, palette256, ansi16 };
// Where the text screen stands on a terminal larger than it.
enum class ScreenPlace { centre, corner };
// How frames are drawn: by the locale and the terminal, or always in ASCII.
enum class BoxGlyphs { automatic, ascii };

struct MachineProfile {
    bool ems = true;
    int ems_pages = 512;  // free 16 KB pages the EMS driver offers
    enum class Mouse { automatic, on, off } mouse = Mouse::automatic;
    bool mono = false;     // video=mono: the text mode is 7
    bool windows = false;  // int 2Fh/160Ah reports Windows running
    int rows = 0;          // the text screen's rows; 0 for auto
    bool os2_window = false;  // ISWINDOW.COM ends with status 1
    int dos_major = 6;
    int dos_minor = 22;
    int oem = 0;        // BH of int 21h/30h
    int diskettes = 1;  // 1 or 2
    char cdrom = 0;     // drive letter of a CD-ROM, 0 for none
    std::vector<DriveMapping> drives;  // empty means the default C: = / and the removable volumes
    std::string mounts;      // the host's mount table ("": /proc/self/mounts)
    std::string mount_root;  // where the places for removable media lie ("": /)
    std::string adapter = "vesa";
    // adapter= was given: a card chosen on purpose, which the first start
    // confirms, where the default's detection leaves nothing to ask.
    bool adapter_named = false;
    int vesa_granularity_kb = 64;  // step of a VESA window position
    int vesa_window_kb = 64;       // size of the VESA window at A000h
    bool virtual_clock = false;
    std::string snapshot;
    GraphicsChoice graphics = GraphicsChoice::automatic;
    ColourChoice colors = ColourChoice::automatic;
    ScreenPlace place = ScreenPlace::centre;
    BoxGlyphs boxes = BoxGlyphs::automatic;
    std::array<std::string, 3> lpt{"cups:", "", ""};  // LPT1..LPT3 mappings; "" for none
    bool comments_utf8 = true;  // comments=: a new comment's encoding
    bool logo = true;           // logo=: the shell's logo at its start
    bool long_names = true;     // names=long: the long-name functions are there
};

// Parses the text of PICTRA_MACHINE. On a bad key or value returns nothing and
// puts a one-line explanation into error.
std::optional<MachineProfile> parse_machine_profile(std::string_view text, std::string& error);

// The profile of the booted machine (the defaults before boot).
const MachineProfile& machine_profile();
// Boot and shutdown: makes profile the booted machine's.
void set_machine_profile(const MachineProfile& profile);

}  // namespace pc
