// libFuzzer entry for the shell's search for a GIF's comment (the block walk
// and the byte scan behind it) and its readers of the comment found: any bytes
// as the picture, read through the emulated PC's files. What is found must be a
// comment extension's first size byte inside the file, its sub-blocks and its
// extension must lie inside the file, and the comment copied to a text file can
// hold no more than the picture did. A picture with a hole must give what the
// same bytes written out give: the search passes over holes without reading
// them, and reads the rest in pieces whose edges the hole's length moves.
//
// Input (fuzz_input.h): a byte of choices (bit 0: a hole of a sparse file in the
// picture, at the offset of the next byte times 16, of 64 KiB or, with bit 2,
// longer than the search's reads; bit 1: the comment is also shown on the
// screen), that offset byte, then the picture.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_show.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_shell.h"
#include "uilib/key_codes.h"

namespace {

constexpr const char* picture_name = "PIC.GIF";
constexpr const char* picture_path = "C:PIC.GIF";
constexpr const char* dense_name = "DENSE.GIF";
constexpr const char* dense_path = "C:DENSE.GIF";
constexpr const char* text_name = "NOTE.TXT";
constexpr size_t short_hole = 64 * 1024;
constexpr size_t long_hole = 300 * 1024 + 5;

void check(bool holds) {
    if (!holds) std::abort();
}

// The comment's position (0 for none) in the picture at path holding bytes.
uint64_t check_comment_search(const char* path, const std::vector<uint8_t>& bytes, uint64_t from) {
    auto picture = pc::dos::File::open(path, "rb");
    check(picture.is_open() && picture.seek(static_cast<int64_t>(from), SEEK_SET));
    const uint64_t position = find_gif_comment(picture);
    check(picture.is_open() == (position != 0));
    if (position == 0) return 0;
    check(position >= from + 2 && position < bytes.size());
    check(bytes[position - 2] == 0x21 && bytes[position - 1] == 0xFE);

    size_t taken = 0;
    const bool read = read_gif_comment_blocks(picture, position, [&](std::span<const uint8_t> block) {
        check(!block.empty() && block.size() <= 255);
        taken += block.size() + 1;
        return true;
    });
    check(read && position + taken <= bytes.size());

    const GifCommentExtension extension = read_gif_comment_extension(picture, position);
    check(extension.start == position - 2);
    check(extension.start < extension.end && extension.end <= bytes.size());
    check(extension.text.size() + 2 <= extension.end - extension.start);  // its introducer and label
    return position;
}

void check_copies(bool to_screen, size_t picture_size) {
    Shell& shell = fuzz_shell::shell();
    shell.target_name = std::string("C:") + text_name;
    fuzz_machine::write_file(text_name, {});
    const int escapes[] = {key::escape, key::escape, key::escape, key::escape};
    fuzz_machine::with_keys(escapes, [&] { copy_gif_comment(shell, picture_path, false, CopyTarget::own_temporary); });
    // Every comment copied stands behind a blank line pair; the picture holds
    // it behind its introducer, its label and a size byte per sub-block.
    check(fuzz_machine::file_bytes(text_name).size() <= picture_size + 4);
    if (to_screen) fuzz_machine::with_keys(escapes, [&] { copy_gif_comment(shell, picture_path, true); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input::Pieces in({data, size});
    const uint8_t choices = in.byte();
    const size_t hole_at = size_t{in.byte()} * 16;
    const auto given = in.rest();
    std::vector<uint8_t> bytes(given.begin(), given.end());
    fuzz_shell::shell();
    const bool hole = (choices & 1) != 0 && hole_at <= bytes.size();
    const size_t hole_bytes = (choices & 4) != 0 ? long_hole : short_hole;
    if (hole) {
        fuzz_machine::write_file_with_hole(picture_name, bytes, hole_at, hole_bytes);
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(hole_at), hole_bytes, uint8_t{0});
    } else {
        fuzz_machine::write_file(picture_name, bytes);
    }
    // From just after the signature, as the shell reads a picture, and from
    // its start.
    const uint64_t after_signature = bytes.size() < 6 ? bytes.size() : 6;
    const uint64_t found = check_comment_search(picture_path, bytes, after_signature);
    check_comment_search(picture_path, bytes, 0);
    if (hole) {
        fuzz_machine::write_file(dense_name, bytes);
        check(check_comment_search(dense_path, bytes, after_signature) == found);
    }
    const bool gif89a = bytes.size() >= 6 && std::string(bytes.begin(), bytes.begin() + 6) == "GIF89a";
    if (gif89a) check_copies((choices & 2) != 0, bytes.size());
    return 0;
}
