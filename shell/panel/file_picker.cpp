// The file picker: its screen, its own listing of every file and directory, and
// its keys.
#include "shell/panel/file_picker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_search.h"
#include "platform/machine.h"
#include "shell/commands/drive_command.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/notices.h"
#include "shell/panel/panel_cursor.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

constexpr int counter_column = 4;
constexpr int arrows_column = 63;

// The picker's listing area for one run: with EMS a handle of its own, freed
// however the picker is left; without a handle its listing lives in memory of
// its own, never in another area. Without EMS, PICTRA.VM3.
class PickerArea {
public:
    explicit PickerArea(ListingStore& store) : store_(store) {
        if (store_.ems_frame == 0) {
            empty_swap_file(store_.vm3);
            return;
        }
        store_.picker_handle = ems_allocate(4);
        if (store_.picker_handle != 0)
            map_area(store_.picker_handle);
        else
            store_.picker_memory.assign(static_cast<size_t>(listing_capacity) * listing_entry_bytes, 0);
    }
    ~PickerArea() {
        if (store_.picker_handle != 0) ems_free(store_.picker_handle);
        store_.picker_handle = 0;
        store_.picker_memory.clear();
        store_.picker_memory.shrink_to_fit();
    }
    PickerArea(const PickerArea&) = delete;
    PickerArea& operator=(const PickerArea&) = delete;

private:
    ListingStore& store_;
};

class Picker {
public:
    Picker(Shell& shell, char drive) : shell_(shell), drive_(drive) {}

    std::string run();

private:
    void paint_frame() const;
    void scan();
    void paint_status_row();
    std::string directory() const;
    int page_count() const { return count_ / panel_names_per_page + 1; }
    // Enter: the file's path, or nothing after entering a directory (or on an
    // empty cell).
    std::optional<std::string> enter();
    void turn_page(int to);

    Shell& shell_;
    char drive_;
    int count_ = 0;
    int left_out_ = 0;  // names the listing has no room for
    int page_ = 1;
    CursorCell cell_{};
    std::array<ClickRegion, 3> regions_{};
};

void Picker::paint_frame() const {
    const auto& c = shell_.config;
    draw_box(1, 1, 80, last_screen_row(), color::light_green, c.panel_background, 1);
    put_message_at(-1, 1, msg::picker_title, color::white, c.panel_background);
    put_message_at(3, row_from_bottom(22), msg::picker_help_keys, c.command_color, c.panel_background);
    put_message_at(3, row_from_bottom(23), msg::picker_help_enter, c.command_color, c.panel_background);
    pc::set_background(c.panel_background);
    hide_cursor(1);
}

// Every entry of the directory, "." and ".." too, in the search's order; then
// sorted as the main panel sorts.
void Picker::scan() {
    std::vector<ListingEntry> found;
    pc::dos::DirectorySearch search;
    const std::string pattern = std::string(1, drive_) + ":*.*";
    left_out_ = 0;
    for (bool more = search.find_first(pattern, pc::dos::attr_directory); more; more = search.find_next()) {
        const auto& e = search.entry();
        if (found.size() >= static_cast<size_t>(listing_capacity)) ++left_out_;
        else found.push_back({e.name, (e.attributes & pc::dos::attr_directory) ? EntryKind::directory : EntryKind::picture, {}});
    }
    take_host_names(found, drive_);
    store_listing(shell_, ListingId::picker, found);
    count_ = static_cast<int>(found.size());
    const bool paged = page_count() > 1;
    const auto arrows_y = static_cast<int16_t>(panel_status_row() - 1);
    regions_[0] = paged ? ClickRegion{62, 66, arrows_y, arrows_y, key::pgup} : ClickRegion{0, 0, 0, 0, 0};
    regions_[1] = paged ? ClickRegion{70, 74, arrows_y, arrows_y, key::pgdn} : ClickRegion{0, 0, 0, 0, 0};
    regions_[2] = panel_click_region();
    cell_ = CursorCell{};
}

// The drive's current directory without drive and leading backslash; the root
// when the drive cannot tell.
std::string Picker::directory() const {
    std::string directory;
    pc::dos::current_directory(drive_ - 'A' + 1, directory);
    return directory;
}

void Picker::paint_status_row() {
    const auto& c = shell_.config;
    const int status_row = panel_status_row();
    put_text_at(2, status_row, std::string(78, '\xDF'), color::light_green, c.panel_background);
    const std::string counter = format_message(msg::status_page, {page_, page_count()});
    const std::string left_out = left_out_text(left_out_);
    const int left = counter_column + static_cast<int>(counter.size() + left_out.size());
    const int right = page_count() > 1 ? arrows_column : 80;
    // A deep host directory is longer than the row: its front gives way.
    if (left < right) {
        const std::string prefix = std::string("Drive ") + drive_ + ":\\";
        const std::string where = directory();
        const auto room = static_cast<size_t>(right - left);
        const std::string location = prefix.size() >= room ? cut_from_front(prefix + where, room)
                                                            : prefix + cut_from_front(where, room - prefix.size());
        const int length = static_cast<int>(location.size());
        put_text_at(std::clamp((80 - length) / 2, left, right - length), status_row, location, color::white,
                    c.panel_background);
    }
    put_text_at(counter_column, status_row, counter, color::white, c.panel_background);
    put_text_at(counter_column + static_cast<int>(counter.size()), status_row, left_out, color::yellow,
                c.panel_background);
    if (page_count() > 1) put_message_at(arrows_column, status_row, msg::page_arrows, color::white, c.panel_background);
}

std::optional<std::string> Picker::enter() {
    const std::string name = listing_entry(shell_.store, ListingId::picker, cell_entry(page_, cell_)).name;
    // An empty cell names nothing; the directory itself is no file to import.
    if (name.empty()) return std::nullopt;
    const std::string where = directory();
    std::string path = std::string(1, drive_) + ":\\" + where;
    if (!where.empty()) path += '\\';
    path += name;
    if (!cell_.is_directory) return path;
    // A directory that is gone or cannot be entered leaves the directory as it
    // was, listed afresh.
    pc::dos::change_directory(path);
    clear_panel_area(shell_.config);
    page_ = 1;
    scan();
    return std::nullopt;
}

void Picker::turn_page(int to) {
    clear_panel_area(shell_.config);
    page_ = to;
}

std::string Picker::run() {
    // Nobody can ever type: no choice can come, and a key that never changes
    // would walk into "." for ever.
    if (!pc::input_interactive()) return picker_cancelled;
    PickerArea area(shell_.store);
    paint_frame();
    scan();
    for (;;) {
        paint_status_row();
        paint_page(shell_, page_, ListingId::picker);
        highlight_cell(shell_, ListingId::picker, page_, count_, cell_);

        int key = read_key_or_click({regions_});
        if (key < 256) key = std::toupper(key);
        switch (key) {
        case key::up:
        case key::down:
        case key::left:
        case key::right:
        case panel_click_key:
            move_cell(shell_.config, cell_, key);
            break;
        case key::pgdn:
            turn_page(page_ >= page_count() ? 1 : page_ + 1);
            break;
        case key::pgup:
            turn_page(page_ <= 1 ? page_count() : page_ - 1);
            break;
        case key::home:
            turn_page(1);
            cell_ = CursorCell{};
            break;
        case 'C': {
            const int chosen = ask_for_drive(shell_);
            if (chosen != key::escape) drive_ = static_cast<char>(chosen);
            clear_panel_area(shell_.config);
            hide_cursor(1);
            page_ = 1;
            scan();
            break;
        }
        case key::f1: {
            const auto& c = shell_.config;
            show_help(help_topic::choose_text_file, color::raised, c.popup_background, c.popup_highlight);
            break;
        }
        case key::enter:
            if (auto path = enter()) {
                hide_cursor(0);
                return *path;
            }
            break;
        case key::escape:
            hide_cursor(0);
            return picker_cancelled;
        default:
            break;
        }
    }
}

}  // namespace

std::string pick_file(Shell& shell, char drive) { return Picker(shell, drive).run(); }
