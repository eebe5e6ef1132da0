#pragma once
// The keys of the main screen in one table: for each key what it runs, what it
// needs first, and its label on the key bar. The main loop dispatches from the
// table and the key bar is painted from it, so a key is told once.
#include <optional>
#include <span>
#include <string_view>

struct Shell;

// What a key needs before its handler runs. An empty cell (a page without
// names) gives a name key nothing to act on; an empty name would stand for the
// directory itself.
enum class KeyNeeds {
    nothing,
    name,          // the name under the bar
    name_or_tags,  // the tagged files while there are tags, else the name under the bar
};

// Whether the main loop reads another key.
enum class AfterKey { next_key, quit };

// A key's place on the key bar: the label in the highlight colour from (x, y),
// its description right after it, and the label's cells as click region region,
// which stands for the key.
struct KeyBarLabel {
    int region;
    std::string_view text;
    int x, y;  // y on the 80x25 screen; the bar keeps to the bottom of a shorter one
    int message;
    int enter_views_message;  // the description while Enter views; else message
};

struct MainKey {
    int key;  // as main_screen_key gives it
    KeyNeeds needs;
    // Gets the key, for the handlers that serve several.
    AfterKey (*handler)(Shell& shell, int key);
    std::optional<KeyBarLabel> label;
};

// Every key of the main screen, those on the key bar first in painting order.
std::span<const MainKey> main_keys();
// The key's entry, or null for a key the main screen ignores.
const MainKey* find_main_key(int key);
// The key as the table knows it: a letter in upper case, and Enter and V
// exchanged on a picture while Enter views.
int main_screen_key(const Shell& shell, int key);
// Whether the shell holds what the key needs: false for a key that needs the
// name under the bar while the cell under it is empty.
bool key_can_act(Shell& shell, const MainKey& entry);
