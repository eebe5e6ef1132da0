// The viewer's memory does not grow with its file: the picture is read in
// pieces through the decoder's input buffer, never whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/subprocess.h"
#include "tests/viewer/gif_corpus.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t padding_bytes = size_t{48} << 20;
constexpr long padding_kb = static_cast<long>(padding_bytes / 1024);

// The built viewer showing the picture; its largest resident set in KB.
long peak_memory_kb(const testing_support::TempDir& dir, const fs::path& picture) {
    const fs::path result = dir.path() / "peak";
    const fs::path tool = fs::path(PICTRA_BINARY_DIR) / "tests" / "peak_memory";
    // A delay, so that nothing waits for a key; the virtual clock takes no time.
    const testing_support::ProcessResult ran = testing_support::run_without_terminal(
        tool, {result.string(), (dir.path() / "lumarex").string(), picture.string(), "1"}, "adapter=vga,clock=virtual");
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string kb = testing_support::file_contents(result);
    return kb.empty() ? -1 : std::stol(kb);
}

// The small file with a comment of padding_bytes before its image.
void write_padded(const std::vector<uint8_t>& small, const fs::path& path) {
    const size_t table_end = 13 + 3 * (size_t{2} << (small[10] & 0x07));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(small.data()), static_cast<std::streamsize>(table_end));
    out << '\x21' << '\xFE';
    const std::string block = '\xFF' + std::string(255, 'c');
    for (size_t written = 0; written < padding_bytes; written += 255) out << block;
    out << '\0';
    out.write(reinterpret_cast<const char*>(small.data() + table_end),
              static_cast<std::streamsize>(small.size() - table_end));
}

TEST(ViewerMemory, AFileOfFortyEightMegabytesCostsNoMoreThanASmallOne) {
    testing_support::TempDir dir;
    fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", dir.path() / "lumarex");
    dir.file("LUMAREX.CFG", "19");
    const std::vector<uint8_t> small_gif = gif_test::build_gif(gif_test::single_image(64, 64, 16, 16, 4, 7));
    const fs::path small = dir.file("SMALL.GIF", small_gif);
    const fs::path large = dir.path() / "LARGE.GIF";
    write_padded(small_gif, large);
    ASSERT_GT(fs::file_size(large), padding_bytes);

    const long small_kb = peak_memory_kb(dir, small);
    const long large_kb = peak_memory_kb(dir, large);
    // The count must be able to see a read of the whole file at all: a real
    // count, below the file's size (a sanitizer's own memory alone comes near
    // half of it).
    ASSERT_GT(small_kb, 0);
    ASSERT_LT(small_kb, padding_kb);
    EXPECT_LT(large_kb - small_kb, padding_kb / 16) << "small " << small_kb << " KB, large " << large_kb << " KB";
}

}  // namespace
