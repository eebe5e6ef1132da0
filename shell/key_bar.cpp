/*
 * Paints the key bar from one table and records, for each label, the screen cells it covers and
 * the key that a click there stands for. The main loop can then treat clicks and key presses
 * alike.
 */
#include "shell/key_bar.h"

#include <string_view>

#include "shell/shell.h"

namespace {

struct KeyBarEntry {
    // Index into the caller's region table, which needs at least 16 slots; slots 10 to 12 are not
    // touched here.
    int region;
    std::string_view label;
    int x, y;
    int message;
    int enter_views_message;  // the description when Enter views, else the same
    int key;
};

// In painting order; each label is clickable, its description is not.
constexpr KeyBarEntry key_bar_entries[] = {
    {0, "C", 3, 22, 1, 1, 'C'},          {1, "ENTER", 3, 23, 2, 58, 13},  {2, "P", 3, 24, 3, 3, 'P'},
    {3, "F1", 31, 22, 4, 4, 315},        {4, "I", 31, 23, 5, 5, 'I'},     {5, "ALT+C", 31, 24, 6, 6, 302},
    {6, "ESC", 41, 22, 7, 7, 27},        {7, "V", 60, 22, 8, 59, 'V'},    {8, "S", 60, 23, 9, 9, 'S'},
    {9, "D", 60, 24, 31, 31, 'D'},       {15, "E", 60, 21, 49, 49, 'E'},  {13, "W", 3, 21, 39, 39, 'W'},
    {14, "T", 31, 21, 42, 42, 'T'},
};

}  // namespace

void draw_key_bar(const Shell& shell, std::span<ClickRegion> regions) {
    const auto& c = shell.config;
    for (const auto& e : key_bar_entries) {
        put_text_at(e.x, e.y, e.label, c.command_highlight_color, c.panel_background);
        // Only the description changes; the region keeps its key, since main_loop itself swaps
        // Enter and V.
        int message = c.enter_views ? e.enter_views_message : e.message;
        put_message_at(e.x + static_cast<int>(e.label.size()), e.y, message, c.command_color, c.panel_background);
        // Regions count cells from 0, the text calls from 1: ENTER at column 3, row 23 covers
        // columns 2 to 6 of row 22.
        regions[static_cast<size_t>(e.region)] = {
            static_cast<int16_t>(e.x - 1), static_cast<int16_t>(e.x - 2 + static_cast<int>(e.label.size())),
            static_cast<int16_t>(e.y - 1), static_cast<int16_t>(e.y - 1), static_cast<int16_t>(e.key)};
    }
}
