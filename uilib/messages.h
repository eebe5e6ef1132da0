#pragma once
// The numbered messages of the program's message file, as text and on the
// screen, and the names of the library's data files.
#include <initializer_list>
#include <string>
#include <string_view>

#include "uilib/message_format.h"

// Sets the program path the message and help file names are made from (the
// program's own DOS path; its extension is replaced by MSG, HLI, HLP).
void set_message_program_path(std::string path);
// Message number as stored, or the program ends with the message-file error screen.
std::string get_message(int number);
// Message number used as a format with the given arguments; a directive that does
// not fit its argument is shown as it stands instead of being applied.
std::string format_message(int number, std::initializer_list<FormatArg> args);
// The message written as put_text_at writes a text.
void put_message_at(int x, int y, int number, int fg, int bg);
int message_length(int number);

namespace uilib_detail {

// The name of a data file of the library: the program's path with its
// extension replaced (MSG messages, HLI help index, HLP help text).
std::string data_file_name(std::string_view extension);

}  // namespace uilib_detail
