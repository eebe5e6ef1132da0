#pragma once
// Help pages: a topic of the program's help file in a box over the screen until
// a key, and the shell's topics by name.

// The topics of the shell's help file by what they tell; each number is the
// topic's entry in the help index, the number its source data/help/NN.txt bears.
namespace help_topic {

constexpr int main_screen = 0;
constexpr int new_comment = 1;
constexpr int print_comment = 2;
constexpr int delete_file = 3;
constexpr int colours_and_options = 4;
constexpr int comment_editor = 5;
constexpr int printer_port = 6;
constexpr int choose_printer = 7;
constexpr int dos_7 = 8;
constexpr int picture_comments = 9;
constexpr int choose_text_file = 10;
constexpr int jpeg_comments = 11;
constexpr int enter_views = 12;
constexpr int too_large_for_window = 13;
constexpr int fade_in = 14;
constexpr int more_about_pictra = 15;
constexpr int windows = 16;
constexpr int slide_delay = 17;

}  // namespace help_topic

// Shows topic (its entry in the help index) in a box centred on the screen, in
// fg on bg with the marked words in highlight_fg, until a key; the cells under
// the box come back. A help file that cannot be opened is told in a box instead.
void show_help(int topic, int fg, int bg, int highlight_fg);
