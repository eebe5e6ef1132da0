// The notice boxes hold every text they show, the key prompt included, with a
// blank inside the frame on each side, however short or long the texts are.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/commands/commands.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/box_room.h"
#include "tests/support/file_error_notice_check.h"
#include "tests/support/headless_pc.h"
#include "uilib/textui.h"

using namespace testing_support;

namespace {

struct NoticeCase {
    const char* name;
    std::function<void(Shell&)> show;
    std::vector<std::pair<int, std::string>> rows;  // row and text the box must hold
    int top = 10;                                    // the box's top row
};

std::string of_length(size_t n, char c) { return std::string(n, c); }

std::vector<NoticeCase> notice_cases() {
    const std::string prompt = get_message(msg::press_any_key);
    const size_t p = prompt.size();  // 25
    std::vector<NoticeCase> cases;
    // Lines and reasons shorter than, as long as and longer than the key prompt.
    for (size_t n : {size_t{1}, p - 2, p - 1, p, p + 1, size_t{74}}) {
        const std::string line = of_length(n, 'L');
        const std::string reason = of_length(n > 1 ? n - 1 : 1, 'r');
        cases.push_back({"file error", [=](Shell&) { file_error_notice(line, reason); },
                         {{11, line}, {12, reason}, {13, prompt}}});
        cases.push_back({"file error without reason", [=](Shell&) { file_error_notice(line, ""); },
                         {{11, line}, {13, prompt}}});
        cases.push_back({"target error", [=](Shell&) { target_error_notice(line, EIO); },
                         {{11, line}, {12, system_error_text(EIO)}, {13, prompt}}});
    }
    for (const std::string name : {"A", "C:AB.TXT", "C:ABCDE.TXT", "C:ABCDEFGH.TXT"}) {
        cases.push_back({"target exists", [=](Shell&) { target_exists_notice(name); },
                         {{11, name + " already exists"}, {12, prompt}}});
        cases.push_back({"not a JPEG", [=](Shell& shell) { not_a_jpeg_notice(shell, name); },
                         {{11, format_message(msg::not_a_jpeg, {name})}, {12, prompt}}});
    }
    for (const std::string name : {"A.GIF", "ABCDEFGH.GIF"}) {
        cases.push_back({"not a picture", [=](Shell& shell) { directory_notice(shell, msg::not_a_picture, name); },
                         {{11, format_message(msg::not_a_picture, {name})}, {12, prompt}}});
        cases.push_back({"W needs a JPEG", [=](Shell& shell) { directory_notice(shell, msg::write_needs_jpeg, name); },
                         {{11, format_message(msg::write_needs_jpeg, {name})}, {12, prompt}}});
    }
    // One-line notices of pictures that do not open, odd and even lengths.
    for (const std::string name : {"X.GIF", "XY.GIF"}) {
        cases.push_back({"cannot open for editing", [=](Shell& shell) { edit_gif_comment(shell, "C:" + name); },
                         {{11, format_message(msg::cannot_open, {"C:" + name})}}});
    }
    for (const std::string name : {"X.JPG", "XY.JPG"}) {
        cases.push_back({"cannot open for writing", [=](Shell& shell) { write_jpeg_comment(shell, "C:" + name, false); },
                         {{12, "Error opening " + name}}, 11});
    }
    return cases;
}

}  // namespace

TEST(NoticeBox, HoldsEveryTextWithABlankInsideTheFrame) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    Shell shell;
    shell_test::prepare_shell(shell);
    for (const auto& c : notice_cases()) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.rows.front().second);
        // No frame of an earlier box is left to be taken for this one's.
        pc::set_window(1, 1, 80, 25);
        pc::set_attribute(0x07);
        pc::clear_window();
        machine.input()
            .check([&] {
                const auto box = box_on_row(c.top);
                ASSERT_TRUE(box.has_value()) << "no box on row " << c.top;
                for (const auto& [row, text] : c.rows) expect_held_with_blank(*box, row, text);
            })
            .key('x');
        c.show(shell);
        EXPECT_TRUE(machine.input().done());
    }
}
