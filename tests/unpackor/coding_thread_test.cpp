// The LZW coding on its own thread, fed rows as the GIF writer feeds them: the
// sub-blocks that come back are the reference coder's (reference_gif.h) byte
// for byte, whatever the rows' sizes; a run that ends in the middle of a
// picture, by an error of the writing side or by the owner going, leaves no
// thread behind; the thread takes none of the signals the program defers.
// This file is also built and run under ThreadSanitizer (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "convert/unpackor/lzw_coding_thread.h"
#include "tests/unpackor/process_threads.h"
#include "tests/unpackor/reference_gif.h"

namespace {

using unpackor_test::Bytes;

using unpackor_test::process_threads;

struct RowsCase {
    const char* name;
    int width, height;
    int colours;  // a power of two: the minimum code size follows
    bool runs;    // runs of one index (long strings) rather than noise
};

Bytes pixels_for(const RowsCase& c) {
    std::mt19937 random(static_cast<unsigned>(c.width * 31 + c.height));
    Bytes pixels;
    const size_t count = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
    while (pixels.size() < count) {
        const auto v = static_cast<std::uint8_t>(random() % static_cast<unsigned>(c.colours));
        const size_t run = c.runs ? 1 + random() % 60 : 1;
        pixels.insert(pixels.end(), std::min(run, count - pixels.size()), v);
    }
    return pixels;
}

int minimum_code_size(int colours) {
    int bits = 2;
    while ((1 << bits) < colours) ++bits;
    return bits;
}

// Codes the rows on the thread; the bytes the writing side was given.
Bytes code_on_the_thread(const Bytes& pixels, int width, int minimum) {
    Bytes written;
    const unpackor::BlockWriter write = [&](std::span<const std::uint8_t> b) {
        written.insert(written.end(), b.begin(), b.end());
    };
    unpackor::LzwCodingThread coding;
    coding.start(minimum + 1, static_cast<size_t>(width));
    for (size_t at = 0; at < pixels.size(); at += static_cast<size_t>(width))
        coding.put_row(std::span<const std::uint8_t>(pixels).subspan(at, static_cast<size_t>(width)), write);
    coding.finish(write);
    EXPECT_FALSE(coding.started()) << "the thread was joined";
    return written;
}

class LzwCodingThreadRows : public testing::TestWithParam<RowsCase> {};

TEST_P(LzwCodingThreadRows, AreTheReferenceCodeStream) {
    const RowsCase& c = GetParam();
    const Bytes pixels = pixels_for(c);
    const int minimum = minimum_code_size(c.colours);
    Bytes written = code_on_the_thread(pixels, c.width, minimum);
    written.push_back(0);  // the writer's block terminator
    const Bytes expected = unpackor_test::reference_data_blocks(pixels, minimum);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LzwCodingThreadRows,
                         testing::Values(RowsCase{"noise_256_table_cleared", 300, 200, 256, false},
                                         RowsCase{"runs_256", 257, 120, 256, true},
                                         RowsCase{"two_colours_fill_the_table", 301, 300, 2, false},
                                         RowsCase{"sixteen_colours_runs", 64, 64, 16, true},
                                         RowsCase{"one_pixel_rows", 1, 3000, 256, false},
                                         RowsCase{"one_row", 5000, 1, 256, false},
                                         RowsCase{"one_pixel", 1, 1, 4, false}),
                         [](const testing::TestParamInfo<RowsCase>& p) { return std::string(p.param.name); });

struct WriteFailed {};

// The writing side's error ends the run where it strikes, in the middle of
// the picture; the owner then stops and joins the thread.
TEST(LzwCodingThread, AWriteErrorMidPictureLeavesNoThread) {
    const std::vector<std::string> before = process_threads();
    const RowsCase c{"noise", 1000, 400, 256, false};
    const Bytes pixels = pixels_for(c);
    int rows_put = 0;
    bool thrown = false;
    try {
        unpackor::LzwCodingThread coding;
        coding.start(9, 1000);
        const unpackor::BlockWriter fail = [](std::span<const std::uint8_t>) { throw WriteFailed{}; };
        for (; rows_put < c.height; ++rows_put)
            coding.put_row(std::span<const std::uint8_t>(pixels).subspan(static_cast<size_t>(rows_put) * 1000, 1000),
                           fail);
        coding.finish(fail);
    } catch (const WriteFailed&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_LT(rows_put, c.height) << "the error waited for the end";
    EXPECT_EQ(process_threads(), before);
}

// As when an error exit unwinds the stack past the owner: the rows not yet
// coded are dropped and the thread is gone when the owner is.
TEST(LzwCodingThread, AnOwnerGoneMidPictureStopsTheThreadPromptly) {
    const std::vector<std::string> before = process_threads();
    const Bytes pixels = pixels_for({"noise", 2000, 100, 256, false});
    const auto start = std::chrono::steady_clock::now();
    {
        unpackor::LzwCodingThread coding;
        coding.start(9, 2000);
        EXPECT_EQ(process_threads().size(), before.size() + 1);
        for (size_t y = 0; y < 50; ++y)
            coding.put_row(std::span<const std::uint8_t>(pixels).subspan(y * 2000, 2000),
                           [](std::span<const std::uint8_t>) {});
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(process_threads(), before);
}

// The signals whose handling waits for a safe point on the first thread:
// blocked on the coding thread, so that no handler ever runs there.
TEST(LzwCodingThread, TheThreadTakesNoDeferredSignals) {
    const std::vector<std::string> before = process_threads();
    unpackor::LzwCodingThread coding;
    coding.start(9, 16);
    std::vector<std::string> coder;
    for (const std::string& id : process_threads())
        if (std::find(before.begin(), before.end(), id) == before.end()) coder.push_back(id);
    ASSERT_EQ(coder.size(), 1u);
    // A new thread starts with every signal blocked until the C library gives
    // it the mask it inherits: read it once the faults' signals are open.
    unsigned long long blocked = ~0ull;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((blocked & (1ull << (SIGSEGV - 1))) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/self/task/" + coder[0] + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
    }
    ASSERT_EQ(blocked & (1ull << (SIGSEGV - 1)), 0u);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH})
        EXPECT_NE(blocked & (1ull << (s - 1)), 0u) << "signal " << s;
    // The starting thread has its signals back; a fault's signal is left as
    // it was, with the thread that causes it.
    sigset_t mine;
    pthread_sigmask(SIG_BLOCK, nullptr, &mine);
    EXPECT_FALSE(sigismember(&mine, SIGINT));
    EXPECT_EQ((blocked & (1ull << (SIGPIPE - 1))) != 0, sigismember(&mine, SIGPIPE) == 1);
}

}  // namespace
