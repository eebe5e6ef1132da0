#include "uilib/messages.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/machine.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

// Messages are shown on one screen line and callers size their boxes for at
// most this many characters.
constexpr size_t longest_message = 79;

// The program's DOS path, set once at start.
std::optional<std::string> message_program_path;

// The system's text for an error number, without a line end.
std::string error_text(int error) {
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A message file the program cannot use leaves it without its texts: say why,
// wait for a key and end the program.
[[noreturn]] void message_file_failure(std::string_view headline, std::string_view reason,
                                       std::string_view key_prompt) {
    pc::set_whole_screen_window();
    pc::set_background(color::black);
    pc::clear_window();
    put_text_at(-1, 11, headline, color::yellow, color::black);
    put_text_at(-1, 12, "Reason: " + std::string(reason), color::yellow, color::black);
    put_text_at(-1, 13, key_prompt, color::yellow, color::black);
    wait_key();
    pc::goto_xy(1, pc::text_info().screen_height);
    hide_cursor(0);
    pc::terminate(1);
}

[[noreturn]] void cannot_read(std::string_view reason) {
    message_file_failure("Error reading from message file", reason, "Press any key to exit");
}

}  // namespace

namespace uilib_detail {

std::string data_file_name(std::string_view extension) {
    std::string name = message_program_path ? *message_program_path : pc::dos::program_path();
    const size_t component = name.find_last_of("\\/:");
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (component == std::string::npos || dot > component))
        name.resize(dot + 1);
    else
        name += '.';
    name += extension;
    return name;
}

}  // namespace uilib_detail

void set_message_program_path(std::string path) { message_program_path = std::move(path); }

std::string get_message(int number) {
    pc::dos::File file = pc::dos::File::open(uilib_detail::data_file_name("MSG"), "rb");
    if (!file) {
        const int error = file.error() != 0 ? file.error() : pc::dos::last_error();
        message_file_failure("Unable to open message file", error_text(error), "Press any key to continue");
    }

    std::array<uint8_t, 1> size_byte{};
    if (file.read(size_byte) != 1) {
        cannot_read(file.error() != 0 ? error_text(file.error()) : "the message file is empty");
    }
    const size_t record_size = size_byte[0];
    // Every offset would be 1 and every message empty; the file is damaged.
    if (record_size == 0) cannot_read("invalid record size");
    if (number < 0) cannot_read("message number past the end of the file");

    const long offset = 1 + static_cast<long>(number) * static_cast<long>(record_size);
    std::string record(record_size, '\0');
    if (!file.seek(offset, SEEK_SET)) cannot_read(error_text(file.error() != 0 ? file.error() : EINVAL));
    const size_t got = file.read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(record.data()), record.size()));
    if (got != record_size) {
        cannot_read(file.error() != 0 ? error_text(file.error()) : "message number past the end of the file");
    }
    file.close();

    const size_t nul = record.find('\0');
    if (nul != std::string::npos) record.resize(nul);
    // A record size above what callers can hold: keep the part that fits.
    if (record.size() > longest_message) record.resize(longest_message);
    return record;
}

std::string format_message(int number, std::initializer_list<FormatArg> args) {
    return format_text(get_message(number), args, longest_message);
}

void put_message_at(int x, int y, int number, int fg, int bg) { put_text_at(x, y, get_message(number), fg, bg); }

int message_length(int number) { return static_cast<int>(get_message(number).size()); }
