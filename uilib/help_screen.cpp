#include "uilib/help_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "uilib/colors.h"
#include "uilib/messages.h"
#include "uilib/textui.h"

namespace {

// A topic with its NUL never takes more than this.
constexpr size_t topic_capacity = 2000;

// The box is the text's width plus two columns on the left and one on the right,
// centred; these are the largest measures whose box still lies on the screen, of
// 25 rows or of 24.
constexpr int widest_topic = 74;
constexpr int tallest_topic = 21;

constexpr uint8_t highlight_on = 16;
constexpr uint8_t highlight_off = 17;
constexpr uint8_t carriage_return = 13;
constexpr uint8_t line_feed = 10;

struct TopicSize {
    int lines = 1;
    int width = 0;
};

// Lines are counted by their carriage returns; the width is the longest line that
// a carriage return ends, counting its bytes (switches too, not the line feed that
// ends the line before) and one more. The last line is not measured.
TopicSize measure(std::string_view topic) {
    TopicSize size;
    int count = 0;
    bool after_return = false;
    for (char c : topic) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == carriage_return) {
            ++size.lines;
            size.width = std::max(size.width, count + 1);
            count = 0;
            after_return = true;
            continue;
        }
        if (!(byte == line_feed && after_return)) ++count;
        after_return = false;
    }
    return size;
}

// Offset of the topic in the help text, or nothing when the index cannot be opened
// or has no entry for the topic.
std::optional<uint32_t> topic_offset(int topic) {
    pc::dos::File index = pc::dos::File::open(uilib_detail::data_file_name("HLI"), "rb");
    if (!index || topic < 0) return std::nullopt;
    std::array<uint8_t, 4> entry{};
    if (!index.seek(4L * topic, SEEK_SET) || index.read(entry) != entry.size()) return std::nullopt;
    return static_cast<uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<uint32_t>(entry[3]) << 24);
}

// The topic's bytes before its NUL, or nothing when the help text cannot be
// opened. A topic that runs into the end of the file, or past the most a topic
// may hold, ends there.
std::optional<std::string> read_topic(uint32_t offset) {
    pc::dos::File text = pc::dos::File::open(uilib_detail::data_file_name("HLP"), "rb");
    if (!text) return std::nullopt;
    std::string topic(topic_capacity, '\0');
    size_t got = 0;
    if (text.seek(static_cast<long>(offset), SEEK_SET))
        got = text.read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(topic.data()), topic.size()));
    topic.resize(std::min(got, topic.find('\0')));
    return topic;
}

void help_index_failure() {
    std::vector<uint8_t> saved(static_cast<size_t>((53 - 26 + 1) * (12 - 10 + 1) * 2));
    pc::save_rect(26, 10, 53, 12, saved);
    draw_box(26, 10, 53, 12, color::yellow, color::black, 1);
    put_text_at(28, 11, "Unable to open help file", color::yellow, color::black);
    wait_key();
    pc::restore_rect(26, 10, 53, 12, saved);
    hide_cursor(0);
}

// This box stays on the screen: the caller's next repaint covers it.
void help_text_failure() {
    draw_box(26, 10, 54, 12, color::yellow, color::black, 1);
    put_text_at(28, 11, "Unable to open help file", color::red, color::black);
    wait_key();
    hide_cursor(0);
}

// Writes the topic through the console at the cursor. With a line limit the text
// stops before the carriage return that would start line max_lines + 1; with a
// cell limit each line shows at most that many characters. Colour switches are
// always applied, so a cut line does not leave the wrong colour behind.
void write_topic(std::string_view topic, uint8_t normal, uint8_t highlight, int max_lines,
                 std::optional<int> max_cells) {
    int line = 1;
    int cells = 0;
    for (char c : topic) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == highlight_on) {
            pc::set_attribute(highlight);
            continue;
        }
        if (byte == highlight_off) {
            pc::set_attribute(normal);
            continue;
        }
        if (byte == carriage_return) {
            if (line == max_lines) return;
            ++line;
            cells = 0;
        } else if (byte != line_feed) {
            if (max_cells && cells >= *max_cells) continue;
            ++cells;
        }
        pc::write_text(std::string_view(&c, 1));
    }
}

}  // namespace

void show_help(int topic, int fg, int bg, int highlight_fg) {
    uint8_t cursor_start = 0;
    uint8_t cursor_end = 0;
    pc::read_cursor_shape(pc::video_page(), cursor_start, cursor_end);
    hide_cursor(1);

    const std::optional<uint32_t> offset = topic_offset(topic);
    if (!offset) {
        help_index_failure();
        return;
    }
    const std::optional<std::string> text = read_topic(*offset);
    if (!text) {
        help_text_failure();
        return;
    }

    TopicSize size = measure(*text);
    // A topic too wide or too tall for the screen is cut to the largest box that
    // fits rather than drawn off the screen.
    std::optional<int> max_cells;
    if (size.width > widest_topic) {
        size.width = widest_topic;
        max_cells = widest_topic - 1;
    }
    if (size.lines > tallest_topic) {
        size.lines = tallest_topic;
        max_cells = size.width > 0 ? size.width - 1 : 0;
    }

    const int left = (80 - size.width) / 2;
    const int right = left + size.width;
    // Centred on the screen; on one of 24 rows the tallest topic stands a row
    // lower than its centre would have it, so that its box keeps off the top edge.
    const int text_top = std::max(2, (pc::text_info().screen_height - size.lines) / 2);
    const int top = text_top - 1;
    const int bottom = text_top + size.lines;

    if (mouse.present) mouse_call(mouse_hide_pointer);
    std::vector<uint8_t> saved(static_cast<size_t>((right - (left - 2) + 1) * (bottom - top + 1) * 2));
    pc::save_rect(left - 2, top, right, bottom, saved);
    draw_box(left - 2, top, right, bottom, fg, bg, fg == color::raised ? 2 : 1);

    const uint8_t normal = color::attribute(fg >= color::raised ? color::black : fg, bg);
    const uint8_t highlight = color::attribute(highlight_fg, bg);
    pc::set_window(left, top + 1, right, bottom);
    pc::set_attribute(normal);
    write_topic(*text, normal, highlight, size.lines, max_cells);

    wait_key();

    pc::set_whole_screen_window();
    pc::restore_rect(left - 2, top, right, bottom, saved);
    pc::write_cursor_shape(cursor_start, cursor_end);
    if (mouse.present) mouse_call(mouse_show_pointer);
}
