#include "uilib/drive_chooser.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bios/multiplex.h"
#include "platform/bios/regs.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_version.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

constexpr int letters_per_row = 9;
constexpr int first_list_column = 32;
constexpr int first_list_row = 11;

// The drive box as a click region (0-based cells).
constexpr ClickRegion drive_box_region{30, 49, 10, 13, 1};

// The longest prompt whose box (two columns before it, one after) lies on the screen.
constexpr size_t longest_prompt = 75;

// The drive number (3 = C) of the first CD-ROM drive, or 0 when there is none or
// the DOS is too old for the CD-ROM extension.
int first_cdrom_drive() {
    pc::Regs version;
    version.ax = 0x3000;
    pc::dos::int21_30(version);
    if (version.al() <= 3) return 0;

    pc::Regs installed;
    installed.ax = 0x1500;
    pc::int2f(installed);
    if (installed.al() != 0xFF) return 0;

    std::array<uint8_t, 26> letters{};
    if (pc::int2f_cdrom_letters(letters) <= 0) return 0;
    return letters[0] + 1;
}

std::string available_drives(bool show_cd) {
    std::string drives = "A";
    if (((pc::bios_equipment_word() >> 6) & 0x03) == 1) drives += 'B';
    const int cdrom = first_cdrom_drive();
    for (int drive = 3; drive <= 26; ++drive) {
        const char letter = static_cast<char>('A' + drive - 1);
        if (drive == cdrom) {
            // The CD-ROM may hold no disc; it is offered or left out by the
            // caller's choice, without asking DOS.
            if (show_cd) drives += letter;
            continue;
        }
        std::string directory;
        if (pc::dos::current_directory(drive, directory)) drives += letter;
    }
    return drives;
}

void show_drive_list(const std::string& drives) {
    for (size_t first = 0, row = 0; first < drives.size(); first += letters_per_row, ++row) {
        std::string line;
        for (size_t i = first; i < drives.size() && i < first + letters_per_row; ++i) {
            if (!line.empty()) line += ' ';
            line += drives[i];
        }
        put_text_at(first_list_column, first_list_row + static_cast<int>(row), line, color::black, color::light_gray);
    }
}

int upper_case(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The character under the pointer of the last click, when the click fell on a
// non-blank cell of the drive box; 0 otherwise.
int clicked_character() {
    const std::array<ClickRegion, 1> regions{drive_box_region};
    if (hit_region(1, regions, true) == 0) return 0;
    std::array<uint8_t, 2> cell{};
    pc::read_cells(mouse.x / 8 + 1, mouse.y / 8 + 1, cell);
    return cell[0] == ' ' ? 0 : cell[0];
}

}  // namespace

int choose_drive(std::string_view prompt, int text_fg, int frame_fg, int bg, int show_cd) {
    draw_box(30, 5, 49, 7, frame_fg, bg, 1);
    put_text_at(32, 6, "Available Drives", text_fg, bg);
    draw_box(30, 10, 50, 14, color::raised, color::light_gray, 2);

    if (prompt.size() > longest_prompt) prompt = prompt.substr(0, longest_prompt);
    const int length = static_cast<int>(prompt.size());
    const int x = 40 - length / 2;
    draw_box(x - 2, 17, x + length, 19, frame_fg, bg, 1);
    put_text_at(x, 18, prompt, text_fg, bg);
    hide_cursor(1);

    const std::string drives = available_drives(show_cd != 0);
    show_drive_list(drives);
    if (mouse.present) mouse_call(mouse_show_pointer);

    for (;;) {
        int choice = 0;
        if (wait_key_or_click()) {
            const int key = wait_key();
            if (key > 255) continue;
            choice = upper_case(key);
        } else {
            choice = clicked_character();
            if (choice == 0) continue;
        }
        if (choice == key::escape) {
            if (mouse.present) mouse_call(mouse_hide_pointer);
            return key::escape;
        }
        if (drives.find(static_cast<char>(choice)) != std::string::npos) {
            hide_cursor(0);
            if (mouse.present) mouse_call(mouse_hide_pointer);
            return choice;
        }
    }
}
