#include "shell/panel/host_names.h"
#include "shell/commands/conversions.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_made_file.h"
#include "platform/dos/dos_programs.h"
#include "shell/commands/commands.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/comments/jpeg_markers.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

namespace {

constexpr const char* packor_program = "PACKOR.TSK";
constexpr const char* unpackor_program = "UNPACKOR.TSK";
// Inside the conversion box's frame with a blank on either side.
constexpr size_t conversion_line_width = 43;

// A converter that ran and ended with 0 (converted) or 2 (converted with
// warnings); anything else made nothing usable.
bool converted(const pc::dos::ExecResult& result) {
    return result.error == 0 && (result.status == 0 || result.status == 2);
}

// A conversion takes as long as the picture it declares, however small its
// file: a key or the interrupt key stops it, and a batch with it.
pc::dos::ExecResult run_converter(Shell& shell, const char* name, std::vector<std::string> arguments) {
    const std::string program = shell.program_dir + name;
    arguments.insert(arguments.begin(), program);
    const auto result = pc::dos::exec_program(program, arguments, {.stop_on_key = true});
    if (result.error != 0) converter_start_failure(result.error);
    if (result.interrupted || result.signal != 0 || result.stopped_by_key) shell.child_interrupted = true;
    return result;
}

// Stopped by the user (a key, the interrupt key) or by a signal from elsewhere.
bool stopped(const pc::dos::ExecResult& result) {
    return result.stopped_by_key || result.interrupted || result.signal != 0;
}

// Says so, with what came of it; waits for a key.
void stopped_notice(const pc::dos::ExecResult& result, const std::string& source, std::string_view what_came_of_it) {
    const std::string head =
        result.stopped_by_key || result.interrupted ? "Stopped converting " : "A signal stopped converting ";
    file_error_notice(head + cut_from_front(shown_path(source), widest_box_line - head.size()), what_came_of_it);
}
// The file of that name is there already: asks whether the new one may take
// its place. Any key but Y is a no; in a batch A and O answer yes and no for
// every file still to come -- except that a yes for all never covers one of
// the batch's own pictures (a file tagged for it, or one it made): that one is
// asked about itself.
bool replace_confirmed(Shell& shell, const pc::dos::MadeFileName& target) {
    const std::string& dos_path = target.dos_path;
    const auto& running = shell.conversion_batch;
    if (running && running->replace_for_all) {
        const bool own = running->sources.contains(target.host_path) || running->made.contains(target.host_path);
        if (!*running->replace_for_all || !own) return *running->replace_for_all;
    }
    const auto& c = shell.config;
    const std::string first = get_message(msg::conversion_target_exists);
    const std::string shown = cut_from_front(shown_path(dos_path), widest_box_line);
    const std::string question = get_message(msg::replace_it_question);
    constexpr std::string_view marks = "  <Y>  <N>";
    const size_t last_length = question.size() + marks.size();
    const std::string for_all = "<A> " + get_message(msg::yes_for_all) + "   <O> " + get_message(msg::no_for_all);
    const bool batch = running.has_value();
    const auto box = batch ? box_sides_for({first.size(), shown.size(), last_length, for_all.size()})
                           : box_sides_for({first.size(), shown.size(), last_length});
    draw_box(box.left, 10, box.right, batch ? 15 : 14, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, first, c.popup_color, c.popup_background);
    put_text_at(-1, 12, shown, c.popup_color, c.popup_background);
    const int x = static_cast<int>((80 - last_length) / 2);  // where put_text_at would centre it
    put_text_at(x, 13, question, c.popup_color, c.popup_background);
    const int yes_x = x + static_cast<int>(question.size()) + 2;
    put_text_at(yes_x, 13, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(yes_x + 5, 13, "<N>", c.popup_highlight, c.popup_background);
    // Click regions count text cells from 0.
    const auto cell = [](int column) { return static_cast<int16_t>(column - 1); };
    const ClickRegion answers[] = {{cell(yes_x), cell(yes_x + 2), 12, 12, 'Y'},
                                   {cell(yes_x + 5), cell(yes_x + 7), 12, 12, 'N'}};
    if (!batch) return ask_yes_no({.answers = answers, .any_key_answers = true});
    const int all_x = static_cast<int>((80 - for_all.size()) / 2);
    put_text_at(all_x, 14, for_all, c.popup_color, c.popup_background);
    const int no_all_x = all_x + static_cast<int>(for_all.find("<O>"));
    put_text_at(all_x, 14, "<A>", c.popup_highlight, c.popup_background);
    put_text_at(no_all_x, 14, "<O>", c.popup_highlight, c.popup_background);
    const ClickRegion batch_answers[] = {answers[0], answers[1], {cell(all_x), cell(all_x + 2), 13, 13, 'A'},
                                         {cell(no_all_x), cell(no_all_x + 2), 13, 13, 'O'}};
    const int key = std::toupper(read_key_or_click({batch_answers}));
    if (key == 'A' || key == 'O') shell.conversion_batch->replace_for_all = key == 'A';
    return key == 'Y' || key == 'A';
}

// The file a conversion of path makes, after the question when one of its name
// is there; nothing when there is none to make.
std::optional<pc::dos::MadeFileName> conversion_target(Shell& shell, const std::string& path,
                                                       std::string_view extension) {
    auto target = pc::dos::made_file_name(path, extension);
    if (!target) {
        file_error_notice(format_text("Error opening %s", {path_without_drive(path)}), ENOENT);
        return std::nullopt;
    }
    if (target->exists) {
        const bool replace = replace_confirmed(shell, *target);
        // The question's box goes before the conversion's, which may be smaller.
        restore_screen(shell);
        if (!replace) return std::nullopt;
    }
    return target;
}

bool commit_notice_on_failure(pc::dos::MadeFile& made, const pc::dos::MadeFileName& target) {
    if (made.commit() == 0) return true;
    file_error_notice(format_text("Error writing %s", {path_without_drive(target.dos_path)}), made.error());
    if (!made.kept_copy().empty()) kept_copy_notice(made.kept_copy());
    return false;
}

// The comment a GIF89a carries into its JPEG, whole; nothing for another GIF,
// and for a GIF89a without one after the no-comment notice.
std::optional<std::vector<uint8_t>> carried_comment(Shell& shell, const std::string& path) {
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture || read_signature(shell, picture) != "GIF89a") return std::nullopt;
    const uint64_t position = find_gif_comment(picture);
    if (position == 0) {
        no_comment_notice(shell);
        return std::nullopt;
    }
    std::vector<uint8_t> text;
    read_gif_comment_blocks(picture, position, [&text](std::span<const uint8_t> bytes) {
        text.insert(text.end(), bytes.begin(), bytes.end());
        return true;
    });
    return text;
}

// The converted JPEG with the comment before its first frame, into a second
// file of the target's, which then takes the target's place.
bool commit_with_comment(Shell& shell, const pc::dos::MadeFile& converted_jpeg, const pc::dos::MadeFileName& target,
                         std::span<const uint8_t> text) {
    pc::dos::File picture = pc::dos::File::open(converted_jpeg.dos_path(), "rb");
    if (!picture || !jpeg::starts_as_jpeg(picture)) {
        unreadable_picture_notice(shell);
        return false;
    }
    pc::dos::MadeFile made(target);
    pc::dos::File out = made.is_open() ? pc::dos::File::open(made.dos_path(), "wb") : pc::dos::File{};
    int error = made.is_open() ? 0 : made.error();
    if (!out && error == 0) error = out.error() != 0 ? out.error() : EIO;
    if (error == 0) {
        const jpeg::ByteSink sink = [&](std::span<const uint8_t> bytes) {
            if (error == 0 && out.write(bytes) != bytes.size()) error = out.error() != 0 ? out.error() : EIO;
        };
        const jpeg::Outcome outcome = jpeg::insert_comment(picture, sink, text, error);
        if (outcome == jpeg::Outcome::damaged) {
            unreadable_picture_notice(shell);
            return false;
        }
        if (error == 0 && !out.close()) error = out.error() != 0 ? out.error() : EIO;
    }
    if (error != 0) {
        file_error_notice(format_text("Error writing %s", {path_without_drive(target.dos_path)}), error);
        return false;
    }
    return commit_notice_on_failure(made, target);
}

}  // namespace

void conversion_box(const std::string& text) {
    draw_box(16, 10, 62, 14, color::raised, color::light_gray, 2);
    // A long path keeps its end, where the names are.
    std::string shown = text;
    if (shown.size() > conversion_line_width) shown = "..." + shown.substr(shown.size() - conversion_line_width + 3);
    put_text_at(-1, 11, shown, color::black, color::light_gray);
}

void converter_start_failure(int error) {
    draw_box(20, 10, 60, 13, color::yellow, color::black, 1);
    put_message_at(-1, 11, msg::converter_cannot_start, color::yellow, color::black);
    int reason = 0;
    if (error == pc::dos::error_no_such_file) reason = msg::converter_not_found;
    if (error == pc::dos::error_not_a_program) reason = msg::converter_damaged;
    if (error == pc::dos::error_not_enough_memory) reason = msg::not_enough_memory;
    if (reason != 0) put_message_at(-1, 12, reason, color::yellow, color::black);
    wait_key();
}

bool convert_jpeg_for_viewing(Shell& shell, const std::string& path, const std::string& output) {
    conversion_box(get_message(msg::please_wait));
    const auto result = run_converter(shell, unpackor_program, {"-gif", path, output});
    if (!stopped(result)) return result.error == 0;
    stopped_notice(result, path, "The picture is not shown");
    return false;
}

namespace {

// What is done with a converter's complete output: it takes the target's place.
using Finish = std::function<bool(pc::dos::MadeFile& output, const pc::dos::MadeFileName& target)>;

// The converter run on path with the arguments and then its output file, a
// new file beside the picture named with the extension; finish puts it in place.
bool convert_beside(Shell& shell, const std::string& path, std::string_view extension, const char* converter,
                    std::vector<std::string> arguments, const Finish& finish) {
    const auto target = conversion_target(shell, path, extension);
    if (!target) return false;
    conversion_box(format_text("Converting %s to %s", {shown_path(path), shown_made_name(target->dos_path, target->host_path)}));
    pc::dos::ExecResult result;
    {
        pc::dos::MadeFile output(*target);
        if (!output.is_open()) {
            file_error_notice(format_text("Error writing %s", {path_without_drive(target->dos_path)}), output.error());
            return false;
        }
        arguments.push_back(output.dos_path());
        result = run_converter(shell, converter, std::move(arguments));
        if (!stopped(result)) {
            if (!converted(result) || !finish(output, *target)) return false;
            if (shell.conversion_batch) shell.conversion_batch->made.insert(target->host_path);
            return true;
        }
    }
    // What the converter had written went with its temporary.
    stopped_notice(result, path,
                   shell.conversion_batch ? "It and the tagged files after it are as they were"
                                          : "Nothing was made or changed");
    return false;
}

}  // namespace

bool convert_gif_to_jpeg(Shell& shell, const std::string& path) {
    return convert_beside(shell, path, ".jpg", packor_program, {path},
                          [&](pc::dos::MadeFile& jpeg_file, const pc::dos::MadeFileName& target) {
                              const auto comment = carried_comment(shell, path);
                              if (!comment) return commit_notice_on_failure(jpeg_file, target);
                              return commit_with_comment(shell, jpeg_file, target, *comment);
                          });
}

bool convert_jpeg_to_gif_beside(Shell& shell, const std::string& path) {
    return convert_beside(shell, path, ".gif", unpackor_program, {"-gif", path}, commit_notice_on_failure);
}
