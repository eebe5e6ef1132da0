#include "shell/print/printer_setup.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/commands/commands.h"
#include "shell/files/file_bytes.h"
#include "shell/files/file_rebuild.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace pf = printer_files;

namespace {

constexpr const char* list_file = "PICTRA.GPD";
constexpr const char* choice_file = "DEFAULT.GPD";

// The yellow-on-black boxes of the printer files; each waits for a key.
void error_opening_notice(const std::string& name) { yellow_notice(25, 53, -1, format_text("Error opening %s", {name})); }
void error_in_notice(const std::string& name) { yellow_notice(27, 53, -1, format_text("Error in %s", {name})); }

// ---- the printer list ----

constexpr int first_name_row = 2;
constexpr int list_click_key = 500;

// The list fills the screen: 23 names a page and the more line on row 25, a
// name fewer on a screen of 24 rows.
int more_row() { return last_screen_row(); }
size_t names_per_page() { return static_cast<size_t>(more_row() - first_name_row); }

struct ListPage {
    size_t first = 0;  // index of its first name
    size_t count = 0;
    bool more = false;  // msg::more_printers on the last row
    int last_row() const { return more ? more_row() : static_cast<int>(count) + 1; }
    bool holds_row(int row) const {
        return (row >= first_name_row && row < first_name_row + static_cast<int>(count)) || (more && row == more_row());
    }
};

void paint_page(const Shell& shell, const std::vector<std::string>& names, const ListPage& page) {
    const int bg = shell.config.panel_background;
    pc::set_attribute(color::attribute(color::white, bg));
    pc::clear_window();
    put_message_at(-1, 1, msg::printer_list_title, color::light_green, bg);
    for (size_t i = 0; i < page.count; ++i)
        put_text_at(1, first_name_row + static_cast<int>(i), names[page.first + i], color::white, bg);
    if (page.more) put_message_at(-1, more_row(), msg::more_printers, color::light_green, bg);
}

void paint_row(int row, uint8_t attribute) {
    std::vector<uint8_t> cells(80 * 2);
    pc::read_cells(1, row, cells);
    for (size_t x = 0; x < 80; ++x) cells[2 * x + 1] = attribute;
    pc::write_cells(1, row, cells);
}

void release_row(const Shell& shell, int row) {
    const int bg = shell.config.panel_background;
    paint_row(row, color::attribute(row == more_row() ? color::light_green : color::white, bg));
}

// The text chosen on the printer list: its row as the screen holds it, the name
// and the blanks after it.
std::string row_text_of(const std::string& name) {
    std::string text = name.substr(0, 80);
    text.resize(80, ' ');
    return text;
}

// The chosen name's row text, or nothing after Esc.
std::optional<std::string> choose_from_list(Shell& shell, const std::vector<std::string>& names) {
    const auto& c = shell.config;
    const ClickRegion regions[] = {{0, 79, 1, static_cast<int16_t>(more_row() - 1), list_click_key}};
    const size_t per_page = names_per_page();
    const size_t pages = names.size() / per_page + 1;
    size_t page_number = 1;
    ListPage page{0, std::min(names.size(), per_page), page_number < pages};
    for (;;) {
        paint_page(shell, names, page);
        int row = first_name_row;
        for (bool shown = true; shown;) {
            paint_row(row, color::attribute(color::light_gray, color::black));
            int key = read_key_or_click({regions});
            if (key == list_click_key) {
                const int clicked = mouse.y / 8 + 1;
                if (!page.holds_row(clicked)) continue;
                release_row(shell, row);
                row = clicked;
                key = key::enter;
            }
            switch (key) {
                case key::f1:
                    show_help(help_topic::choose_printer, color::raised, c.popup_background, c.popup_highlight);
                    break;
                case key::up:
                    release_row(shell, row);
                    if (row > first_name_row) --row;
                    break;
                case key::down:
                    release_row(shell, row);
                    if (row < page.last_row()) ++row;
                    break;
                case key::escape:
                    return std::nullopt;
                case key::enter:
                    if (row != more_row()) return row_text_of(names[page.first + static_cast<size_t>(row - first_name_row)]);
                    // There is no way back to an earlier page; past the last
                    // name the same page comes again.
                    if (page_number * per_page < names.size()) {
                        page.first = page_number * per_page;
                        page.count = std::min(page.first + per_page, names.size()) - page.first;
                        ++page_number;
                        page.more = page_number < pages;
                    }
                    shown = false;
                    break;
                default:
                    break;
            }
        }
    }
}

// '1'-'3', or nothing after Esc.
std::optional<char> ask_port(Shell& shell) {
    const auto& c = shell.config;
    std::vector<uint8_t> saved((60 - 18 + 1) * 3 * 2);
    const bool kept = pc::save_rect(18, 10, 60, 12, saved);
    draw_box(18, 10, 60, 12, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, "Which Parallel port is your printer on?", c.popup_color, c.popup_background);
    std::optional<char> port;
    for (;;) {
        const int key = wait_key();
        if (key >= '1' && key <= '3') {
            port = static_cast<char>(key);
            break;
        }
        // A way out, so that a user who does not know the port is not held here.
        if (key == key::escape) break;
        if (key == key::f1) show_help(help_topic::printer_port, color::raised, c.popup_background, c.popup_highlight);
    }
    if (kept) pc::restore_rect(18, 10, 60, 12, saved);
    return port;
}

// Replaced whole, so that a kill or a full disk never leaves half a choice.
bool write_choice(Shell& shell, char port, const DefinitionNameField& field) {
    const auto record = printer_choice_record(port, field);
    FileRebuild rebuild(shell.program_dir + choice_file);
    if (rebuild.is_open() && rebuild.write(record) && rebuild.commit()) return true;
    draw_box(22, 10, 56, 13, color::yellow, color::black, 1);
    put_text_at(24, 11, "Error creating DEFAULT.GPD file", color::yellow, color::black);
    put_message_at(27, 12, msg::press_any_key, color::yellow, color::black);
    wait_key();
    return false;
}

// ---- the font list ----

constexpr int font_rows = 21;
constexpr int first_font_row = 2;
constexpr int left_font_column = 20;
constexpr int right_font_column = 60;
constexpr int bar_width = 16;

void paint_bar(int row, uint8_t attribute) {
    std::vector<uint8_t> cells(bar_width * 2);
    pc::read_cells(left_font_column, row, cells);
    for (int x = 0; x < bar_width; ++x) cells[static_cast<size_t>(2 * x + 1)] = attribute;
    pc::write_cells(left_font_column, row, cells);
}

// Whether Down may move the bar onto a row: the entry there shows a name whose
// first cell is not blank.
bool selectable_font_row(const std::vector<PrinterFont>& fonts, int row) {
    const size_t k = static_cast<size_t>(row - first_font_row);
    return k < font_rows && k < fonts.size() && !fonts[k].name.empty() && fonts[k].name[0] != ' ';
}

}  // namespace

std::optional<PrinterChoice> choose_printer(Shell& shell) {
    const std::string list_path = shell.program_dir + list_file;
    const FileBytes list_bytes = read_file_bytes(list_path, printer_list_bytes);
    if (!list_bytes.opened) {
        yellow_notice(23, 55, 25, format_message(msg::cannot_open, {list_file}));
        return std::nullopt;
    }
    const auto list = list_bytes.failed ? std::nullopt : read_printer_list(list_bytes.bytes);
    if (!list) {
        error_in_notice(list_file);
        return std::nullopt;
    }
    pc::set_whole_screen_window();
    const auto chosen = choose_from_list(shell, sorted_printer_names(*list));
    if (!chosen) return std::nullopt;
    const auto port = ask_port(shell);
    if (!port) return std::nullopt;
    // The name on the screen may be longer than the record's it matches first.
    const PrinterListEntry* entry = printer_for_chosen_text(*list, *chosen);
    if (!entry || !write_choice(shell, *port, entry->definition_field)) return std::nullopt;
    PrinterChoice choice{*port, entry->definition_field, *definition_name(entry->definition_field)};
    return choice;
}

std::string choose_font(const std::vector<PrinterFont>& fonts) {
    // Its own copy: the print's command keeps the screen it puts back at its
    // end in the shell's.
    std::array<uint8_t, 4000> saved{};
    const bool kept = pc::save_rect(1, 1, 80, 25, saved);
    draw_box(1, 1, 80, last_screen_row(), color::light_green, color::blue, 1);
    put_text_at(-1, 1, "Select a font", color::white, color::blue);
    for (size_t k = 0; k < fonts.size() && k < 2 * font_rows; ++k) {
        const int x = k < font_rows ? left_font_column : right_font_column;
        const int y = first_font_row + static_cast<int>(k % font_rows);
        put_text_at(x, y, fonts[k].name, color::light_gray, color::blue);
    }
    int row = first_font_row;
    std::string control;
    for (;;) {
        paint_bar(row, color::attribute(color::light_gray, color::black));
        const int key = wait_key();
        if (key == key::escape) break;
        if (key == key::up) {
            paint_bar(row, color::attribute(color::light_gray, color::blue));
            if (row > first_font_row) --row;
        } else if (key == key::down) {
            paint_bar(row, color::attribute(color::light_gray, color::blue));
            if (selectable_font_row(fonts, row + 1)) ++row;
        } else if (key == key::enter) {
            const size_t k = static_cast<size_t>(row - first_font_row);
            std::string bar = k < fonts.size() ? fonts[k].name : std::string();
            bar.resize(bar_width, ' ');
            control = font_for_chosen_text(fonts, bar);
            break;
        }
    }
    if (kept) pc::restore_rect(1, 1, 80, 25, saved);
    return control;
}

std::optional<PrinterSetup> printer_setup(Shell& shell) {
    std::optional<PrinterChoice> choice;
    const FileBytes kept = read_file_bytes(shell.program_dir + choice_file, pf::choice_record_size + 1);
    // A choice file cut short or damaged holds no choice: the user is asked
    // again and a whole one takes its place.
    if (kept.opened && !kept.failed) choice = read_printer_choice(kept.bytes);
    if (!choice) choice = choose_printer(shell);
    if (!choice) return std::nullopt;

    const FileBytes definition_bytes =
        read_file_bytes(shell.program_dir + choice->definition, most_definition_bytes + 1);
    if (!definition_bytes.opened) {
        error_opening_notice(choice->definition);
        return std::nullopt;
    }
    const auto definition =
        definition_bytes.failed ? std::nullopt : read_printer_definition(definition_bytes.bytes);
    if (!definition) {
        error_in_notice(choice->definition);
        return std::nullopt;
    }
    PrinterSetup setup{choice->port, definition->controls,
                       definition->comment_utf8 ? comment_text::Encoding::utf8 : comment_text::Encoding::cp437};
    if (definition->fonts.size() == 1) {
        setup.sequence += definition->fonts.front().control;
    } else {
        const std::string font = choose_font(definition->fonts);
        if (font.empty()) return std::nullopt;
        setup.sequence += font;
    }
    return setup;
}
