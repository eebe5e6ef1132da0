// An interrupt or termination signal during a conversion: recorded by the
// handler, acted on at the next safe point with the object destroyed and
// status 1.
#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>

#include "convert/common/converter_messages.h"
#include "convert/common/converter_progress.h"
#include "convert/common/library_object.h"
#include "tests/converter_services/library_object_fixture.h"
#include "tests/support/headless_pc.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::status_of;
using Handler = void (*)(int);

Handler handler_of(int sig) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    return current.sa_handler;
}

class Interrupt : public testing::Test {
protected:
    testing_support::HeadlessPc machine;
    converter_test::CompressionObject object{64, 64};
    ~Interrupt() override { convert::remove_interrupt_cleanup(); }
};

class Signals : public Interrupt, public testing::WithParamInterface<int> {};

TEST_P(Signals, RecordedThenActedOnAtTheSafePoint) {
    const Handler before = handler_of(GetParam());
    convert::install_interrupt_cleanup(object.common());
    object.err.trace_level = 2;
    raise(GetParam());
    // The handler did nothing but record it: the object is still whole.
    EXPECT_TRUE(convert::interrupt_pending());
    EXPECT_TRUE(convert::library_object_alive(object.common()));
    EXPECT_EQ(status_of([] { convert::act_on_interrupt(); }), 1);
    EXPECT_FALSE(convert::library_object_alive(object.common()));
    EXPECT_EQ(object.err.trace_level, 0);
    EXPECT_FALSE(convert::interrupt_pending());
    EXPECT_EQ(handler_of(GetParam()), before) << "the previous handling is back";
}

INSTANTIATE_TEST_SUITE_P(InterruptAndTermination, Signals, testing::Values(SIGINT, SIGTERM));

TEST_F(Interrupt, NothingRecordedNothingDone) {
    convert::install_interrupt_cleanup(object.common());
    EXPECT_EQ(status_of([] { convert::act_on_interrupt(); }), -1);
    EXPECT_TRUE(convert::library_object_alive(object.common()));
}

// Inside jpeg_write_scanlines: the progress display's hook is a safe point.
TEST_F(Interrupt, DuringRowsWithTheProgressDisplay) {
    convert::install_interrupt_cleanup(object.common());
    convert::ConverterProgress record;
    convert::start_progress(object.common(), record);
    object.start();
    object.write_rows(10);
    raise(SIGINT);
    EXPECT_EQ(status_of([&] { object.write_rows(1); }), 1);
    EXPECT_FALSE(convert::library_object_alive(object.common()));
}

// A library pass inside jpeg_finish_compress, under -verbose where no progress
// is shown: the silent hook is the safe point.
TEST_F(Interrupt, DuringALibraryPassWithoutProgressDisplay) {
    object.err.trace_level = 1;
    convert::install_interrupt_cleanup(object.common());
    convert::ConverterProgress record;
    convert::start_progress(object.common(), record);
    object.cinfo.optimize_coding = TRUE;
    object.start();
    object.write_rows(64);
    raise(SIGTERM);
    EXPECT_EQ(status_of([&] { object.finish(); }), 1);
    EXPECT_FALSE(convert::library_object_alive(object.common()));
}

// The GIF reader's interlaced load under -verbose: it calls the hook of the
// record it finds for every row, which draws nothing but is a safe point.
TEST_F(Interrupt, ReaderRowsUnderVerboseAreSafePoints) {
    object.err.trace_level = 1;
    convert::install_interrupt_cleanup(object.common());
    convert::ConverterProgress* record = convert::progress_of(object.common());
    ASSERT_NE(record, nullptr);
    record->extra_passes_total += 1;
    record->pub.pass_counter = 5;
    record->pub.pass_limit = 10;
    (*record->pub.progress_monitor)(object.common());
    convert::show_progress(object.common());
    EXPECT_EQ(testing_support::row_text(13), std::string(80, ' ')) << "nothing is drawn";
    raise(SIGINT);
    EXPECT_EQ(status_of([&] { (*record->pub.progress_monitor)(object.common()); }), 1);
    EXPECT_FALSE(convert::library_object_alive(object.common()));
}

// The progress display attached before the handling keeps its place.
TEST_F(Interrupt, InstalledAfterTheProgressDisplayKeepsIt) {
    convert::ConverterProgress record;
    convert::start_progress(object.common(), record);
    convert::install_interrupt_cleanup(object.common());
    EXPECT_EQ(convert::progress_of(object.common()), &record);
}

// A signal while a message window waits for its key.
TEST_F(Interrupt, DuringAKeyWait) {
    convert::install_interrupt_cleanup(object.common());
    machine.input().check([] { raise(SIGINT); }).key('x');
    object.err.msg_code = convert::msg_gif_corrupt;
    EXPECT_EQ(status_of([&] { convert::show_library_message(object.common()); }), 1);
    EXPECT_FALSE(convert::library_object_alive(object.common()));
}

TEST_F(Interrupt, AnIgnoredSignalStaysIgnored) {
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTERM, &ignore, &previous);
    convert::install_interrupt_cleanup(object.common());
    EXPECT_EQ(handler_of(SIGTERM), SIG_IGN);
    EXPECT_NE(handler_of(SIGINT), SIG_IGN);
    convert::remove_interrupt_cleanup();
    EXPECT_EQ(handler_of(SIGTERM), SIG_IGN);
    sigaction(SIGTERM, &previous, nullptr);
}

// A second signal before any safe point: the previous handling (here the
// default action) ends the program.
TEST(InterruptDeathTest, SecondSignalTakesThePreviousHandling) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_DFL);
            converter_test::CompressionObject object(8, 8);
            convert::install_interrupt_cleanup(object.common());
            raise(SIGINT);
            raise(SIGINT);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

// A signal recorded before a call that may block for ever is acted on before
// the call is made.
TEST_F(Interrupt, ARecordedSignalEndsTheRunBeforeABlockingCall) {
    convert::install_interrupt_cleanup(object.common());
    raise(SIGTERM);
    bool called = false;
    EXPECT_EQ(status_of([&] {
                  const convert::InterruptibleWait wait;
                  called = true;
              }),
              1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(pc::inside_blocking_call()) << "the mark goes with the wait";
}

// Inside the call no safe point will come: the signal ends the program at once
// with the interrupt's status.
TEST(InterruptDeathTest, ASignalInsideABlockingCallEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int sig : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                converter_test::CompressionObject object(8, 8);
                convert::install_interrupt_cleanup(object.common());
                const convert::InterruptibleWait wait;
                raise(sig);
                std::_Exit(0);
            },
            testing::ExitedWithCode(1), "");
    }
}

}  // namespace
