#include "shell/panel/main_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "shell/panel/file_panel.h"
#include "shell/main_keys.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "shell/panel/tagging.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

constexpr size_t status_width = 78;
constexpr int counter_column = 4;
constexpr int arrows_column = 62;

// The location line, at most room characters; a host directory can be far longer
// than the status row, so its front is cut, keeping the part that tells where one is.
std::string location_text(const Shell& shell, size_t room) {
    std::string directory;
    int drive = shell.current_drive - 'A' + 1;
    if (!pc::dos::current_directory(drive, directory) || directory.empty())
        return cut_from_front(format_message(msg::status_drive_root, {shell.current_drive}), room);
    const std::string format = get_message(msg::status_drive_directory);
    constexpr size_t unbounded = 1 << 16;
    const size_t frame = format_text(format, {shell.current_drive, std::string()}, unbounded).size();
    if (frame >= room) return cut_from_front(format_text(format, {shell.current_drive, directory}, unbounded), room);
    return format_text(format, {shell.current_drive, cut_from_front(directory, room - frame)}, unbounded);
}

// The whole status row, frame cells included, so that nothing an earlier, longer
// location wrote stays on it: half blocks, the page counter from column 4, the page
// arrows when there is more than one page, and the location centred where it fits
// or moved as little as it must to stand between the counter and the arrows or
// the frame.
void paint_status_row(Shell& shell) {
    const auto& c = shell.config;
    const int status_row = panel_status_row();
    const auto arrows_y = static_cast<int16_t>(status_row - 1);
    put_text_at(1, status_row, "\xDB", color::white, c.panel_background);
    put_text_at(80, status_row, "\xDB", color::white, c.panel_background);
    put_text_at(2, status_row, std::string(status_width, '\xDF'), color::white, c.panel_background);
    const std::string counter = format_message(msg::status_page, {shell.page, shell.page_count});
    put_text_at(counter_column, status_row, counter, color::light_green, c.panel_background);
    // Names the listing had no room for are told, not left out in silence.
    const std::string left_out = left_out_text(shell.entries_left_out);
    put_text_at(counter_column + static_cast<int>(counter.size()), status_row, left_out, color::yellow,
                c.panel_background);
    int right = 80;  // the first column the location must not reach
    if (shell.page_count > 1) {
        put_message_at(arrows_column, status_row, msg::page_arrows, color::light_green, c.panel_background);
        shell.regions[11] = {62, 66, arrows_y, arrows_y, key::pgup};
        shell.regions[12] = {70, 74, arrows_y, arrows_y, key::pgdn};
        right = arrows_column;
    } else {
        shell.regions[11] = {0, 0, 0, 0, 0};
        shell.regions[12] = {0, 0, 0, 0, 0};
    }
    const int left = counter_column + static_cast<int>(counter.size() + left_out.size());
    if (left >= right) return;
    const std::string location = location_text(shell, static_cast<size_t>(right - left));
    const int length = static_cast<int>(location.size());
    const int x = std::clamp((80 - length) / 2, left, right - length);
    put_text_at(x, status_row, location, color::light_green, c.panel_background);
}

}  // namespace

void paint_main_screen(Shell& shell) {
    const auto& c = shell.config;
    draw_box(1, 1, 80, last_screen_row(), color::white, c.panel_background, 1);
    put_text_at(-1, 1, format_message(msg::title, {pictra_version}), color::light_green, c.panel_background);
    put_message_at(-1, last_screen_row(), msg::bottom_frame_keys, color::yellow, color::black);
    draw_key_bar(shell, shell.regions);
}

void rebuild_panel(Shell& shell) {
    const auto& c = shell.config;
    drop_tags(shell);
    shell.cursor_column = panel_first_column;
    shell.cursor_row = panel_first_row;
    clear_panel_area(c);

    shell.entry_count = scan_directory(shell, shell.current_drive);
    shell.page_count = shell.entry_count / panel_names_per_page + 1;
    paint_status_row(shell);
    paint_page(shell, shell.page, ListingId::main);
    shell.redraw = false;
    gone_drive_notice(shell);
}

void draw_key_bar(const Shell& shell, std::span<ClickRegion> regions) {
    const auto& c = shell.config;
    for (const MainKey& k : main_keys()) {
        if (!k.label) continue;
        const KeyBarLabel& e = *k.label;
        // The key bar keeps to the bottom of the screen, under the status row.
        const int y = row_from_bottom(e.y);
        put_text_at(e.x, y, e.text, c.command_highlight_color, c.panel_background);
        int message = c.enter_views ? e.enter_views_message : e.message;
        put_message_at(e.x + static_cast<int>(e.text.size()), y, message, c.command_color, c.panel_background);
        regions[static_cast<size_t>(e.region)] = {
            static_cast<int16_t>(e.x - 1), static_cast<int16_t>(e.x - 2 + static_cast<int>(e.text.size())),
            static_cast<int16_t>(y - 1), static_cast<int16_t>(y - 1), static_cast<int16_t>(k.key)};
    }
}
