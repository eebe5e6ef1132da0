// libFuzzer entry for the shell's walk over a JPEG's markers: the copy of its
// comments to a text file and to the screen, and the insertion of a new
// comment before its first frame. Any bytes as the picture, read through the
// emulated PC's files. The comments copied can hold no more than the picture
// did; a picture rebuilt with a comment is its segments up to a frame, the new
// comment segments, and the rest of the picture as it was.
//
// Input (fuzz_input.h): a byte of choices (bit 0: the comments are also shown
// on the screen), the new comment's text (a short piece), then the picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "shell/comments/jpeg_comment_show.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/comments/jpeg_markers.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_shell.h"
#include "uilib/key_codes.h"

namespace {

constexpr const char* picture_name = "PIC.JPG";
constexpr const char* picture_path = "C:PIC.JPG";
constexpr const char* text_name = "NOTE.TXT";

void check(bool holds) {
    if (!holds) std::abort();
}

// Whether out holds segments at a place after which come a marker and bytes
// that end the picture.
bool segments_before_the_rest(const std::vector<uint8_t>& out, const std::vector<uint8_t>& segments,
                              std::span<const uint8_t> picture) {
    for (auto at = out.begin() + 2; (at = std::search(at, out.end(), segments.begin(), segments.end())) != out.end();
         ++at) {
        const auto rest = at + static_cast<std::ptrdiff_t>(segments.size());
        if (out.end() - rest < 2 || rest[0] != 0xFF) continue;
        const auto tail = static_cast<size_t>(out.end() - rest - 2);
        if (tail <= picture.size() && std::equal(rest + 2, out.end(), picture.end() - static_cast<std::ptrdiff_t>(tail)))
            return true;
    }
    return false;
}

void check_insertion(std::span<const uint8_t> picture_bytes, std::span<const uint8_t> text) {
    auto picture = pc::dos::File::open(picture_path, "rb");
    check(picture.is_open());
    if (!jpeg::starts_as_jpeg(picture)) return;
    std::vector<uint8_t> out;
    int error = 0;
    const jpeg::Outcome outcome = jpeg::insert_comment(
        picture, [&](std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }, text,
        error);
    if (outcome != jpeg::Outcome::built) return;
    const std::vector<uint8_t> segments = jpeg::comment_segments(text);
    check(out.size() >= 2 && out[0] == 0xFF && out[1] == jpeg::marker_start_of_image);
    // Bytes between segments and fill bytes are dropped, nothing is added.
    check(out.size() <= picture_bytes.size() + segments.size());
    check(segments_before_the_rest(out, segments, picture_bytes));
}

void copy_comments(Shell& shell, bool to_screen) {
    const int escapes[] = {key::escape, key::escape, key::escape, key::escape};
    fuzz_machine::with_keys(escapes,
                            [&] { copy_jpeg_comment(shell, picture_path, to_screen, CopyTarget::own_temporary); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input::Pieces in({data, size});
    const uint8_t choices = in.byte();
    const auto text = in.short_piece();
    const auto picture = in.rest();
    Shell& shell = fuzz_shell::shell();
    fuzz_machine::write_file(picture_name, picture);
    check_insertion(picture, text);

    shell.target_name = std::string("C:") + text_name;
    fuzz_machine::write_file(text_name, {});
    copy_comments(shell, false);
    // Each comment stands behind a blank line pair; the picture holds it behind
    // its marker and length.
    check(fuzz_machine::file_bytes(text_name).size() <= picture.size());
    if ((choices & 1) != 0) copy_comments(shell, true);
    return 0;
}
