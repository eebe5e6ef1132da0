// The comment work area in both its forms.
#include <gtest/gtest.h>

#include "shell/comments/comment_store.h"
#include "shell/panel/listing_store.h"
#include "tests/support/file_contents.h"
#include "tests/shell/gif_fixtures.h"

using namespace gif_fixtures;

namespace {

std::span<const uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

struct Outcome {
    bool filled;
    std::string text;
};

// The same fills in a machine with EMS and in one without.
TEST(CommentStore, BothFormsHoldTheSameText) {
    const std::string big = text_of_length(70000);
    const std::string full = text_of_length(comment_store_capacity);
    const std::pair<std::string, Outcome> fills[] = {
        {"Hi", {true, "Hi"}},
        {"", {true, ""}},
        {full, {true, full}},
        {big, {false, big.substr(0, comment_store_capacity)}},
        {"short again", {true, "short again"}},  // a new fill replaces a longer text
        {bytes({'A', 0, 'B'}), {true, "A"}},
        // A UTF-8 text cut at the capacity loses the character it would split.
        {text_of_length(comment_store_capacity - 1) + "\xC3\xA9",
         {false, text_of_length(comment_store_capacity - 1)}},
    };
    for (const char* profile : {"ems=on", "ems=off"}) {
        testing_support::TempDir dir;
        Session s(dir.path(), profile);
        ASSERT_EQ(s.shell.store.ems_frame != 0, std::string(profile) == "ems=on");
        for (const auto& [text, outcome] : fills) {
            EXPECT_EQ(fill_comment_store(s.shell, as_bytes(text)), outcome.filled) << profile << " " << text.size();
            EXPECT_EQ(comment_store_text(s.shell), outcome.text) << profile << " " << text.size();
        }
    }
}

TEST(CommentStore, TheLayoutOfEachForm) {
    {
        testing_support::TempDir dir;
        Session s(dir.path(), "ems=on");
        fill_comment_store(s.shell, as_bytes("Hello"));
        map_area(s.shell.store.listing_handle);  // another user maps its own area
        EXPECT_EQ(comment_store_text(s.shell), "Hello");
        auto frame = frame_bytes(s.shell.store);
        EXPECT_EQ(std::string(frame.begin(), frame.begin() + 6), bytes({'H', 'e', 'l', 'l', 'o', 0}));
    }
    {
        testing_support::TempDir dir;
        Session s(dir.path(), "ems=off");
        // The whole swap file, without a terminator.
        auto whole_file = [&] {
            pc::dos::File& vm2 = s.shell.store.vm2;
            std::string text(64, '\0');
            vm2.seek(0, SEEK_SET);
            text.resize(vm2.read(std::span(reinterpret_cast<uint8_t*>(text.data()), text.size())));
            return text;
        };
        fill_comment_store(s.shell, as_bytes("Hello"));
        EXPECT_EQ(whole_file(), "Hello");
        fill_comment_store(s.shell, as_bytes("Hi"));
        EXPECT_EQ(whole_file(), "Hi");
    }
}

}  // namespace
