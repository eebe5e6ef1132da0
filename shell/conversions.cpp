/*
 * Runs the converter program as a child and draws the boxes around it. convert_jpeg_to_gif shows
 * conversion_box first, then starts the program, and turns to converter_start_failure only when
 * the start itself fails. Neither box saves what it covers, so restoring the screen is left to the
 * caller.
 */
#include "shell/conversions.h"

#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

namespace {

constexpr const char* unpackor_program = "UNPACKOR.TSK";

}  // namespace

// Inside the box's frame with a blank on either side.
constexpr size_t conversion_line_width = 43;

void conversion_box(const std::string& text) {
    draw_box(16, 10, 62, 14, color::raised, color::light_gray, 2);
    // A long path keeps its end, where the names are.
    std::string shown = text;
    // A text of 60 characters keeps its last 40, from offset 20, and the three dots bring it to
    // 43.
    if (shown.size() > conversion_line_width) shown = "..." + shown.substr(shown.size() - conversion_line_width + 3);
    put_text_at(-1, 11, shown, color::black, color::light_gray);
}

void converter_start_failure(int error) {
    draw_box(20, 10, 60, 13, color::yellow, color::black, 1);
    put_message_at(-1, 11, msg::converter_cannot_start, color::yellow, color::black);
    // Stays 0 for an error not listed here, and the box then shows only its first line.
    int reason = 0;
    if (error == pc::dos::error_no_such_file) reason = msg::converter_not_found;
    if (error == pc::dos::error_not_a_program) reason = msg::converter_damaged;
    if (error == pc::dos::error_not_enough_memory) reason = msg::not_enough_memory;
    if (reason != 0) put_message_at(-1, 12, reason, color::yellow, color::black);
    wait_key();
}

bool convert_jpeg_to_gif(Shell& shell, const std::string& path, const std::string& output, bool for_viewing) {
    conversion_box(for_viewing ? get_message(msg::please_wait) : format_text("Converting %s to %s", {path, output}));
    const std::string program = shell.program_dir + unpackor_program;
    // The program's path is given twice: as the file to run and as the first entry of its argument
    // list.
    const auto result = pc::dos::exec_program(program, {program, "-gif", path, output});
    if (result.error == 0) return true;
    converter_start_failure(result.error);
    return false;
}
