// Interrupts deferred to a program's safe points: the handler records, the
// clean-up runs at the safe point, and the handling found before comes back.
#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "platform/host/blocking_call.h"
#include "platform/host/signals.h"

namespace {

using Handler = void (*)(int);

// With a null new action sigaction only reads, so asking does not disturb the handling under test.
Handler handler_of(int sig) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    return current.sa_handler;
}

// The clean-up is passed as a plain function and can carry no state of its own, so it reports
// through these globals.
int cleaned_up_with = 0;
int clean_ups = 0;

void note_clean_up(int sig) {
    cleaned_up_with = sig;
    ++clean_ups;
}

// The globals outlive a test, so the constructor clears them. Signal handling belongs to the whole
// process, so the destructor gives it back even when a failed ASSERT leaves a test early.
class DeferredInterrupts : public testing::TestWithParam<int> {
protected:
    DeferredInterrupts() {
        cleaned_up_with = 0;
        clean_ups = 0;
    }
    ~DeferredInterrupts() override { pc::signals::stop_deferring_interrupts(); }
};

TEST_P(DeferredInterrupts, RecordedThenCleanedUpAtTheSafePoint) {
    // Read before deferring starts, since it is what stopping must bring back.
    const Handler before = handler_of(GetParam());
    pc::signals::defer_interrupts(note_clean_up);
    EXPECT_NE(handler_of(GetParam()), before);
    // raise returns only after the handler has run, so the checks that follow need no waiting.
    raise(GetParam());
    EXPECT_TRUE(pc::signals::interrupt_deferred());
    EXPECT_EQ(clean_ups, 0) << "the handler only records";
    pc::signals::act_on_deferred_interrupt();
    EXPECT_EQ(clean_ups, 1);
    EXPECT_EQ(cleaned_up_with, GetParam());
    EXPECT_FALSE(pc::signals::interrupt_deferred()) << "a clean-up that returns has acted on it";
    pc::signals::act_on_deferred_interrupt();
    EXPECT_EQ(clean_ups, 1) << "one signal, one clean-up";
    pc::signals::stop_deferring_interrupts();
    EXPECT_EQ(handler_of(GetParam()), before) << "the previous handling is back";
}

INSTANTIATE_TEST_SUITE_P(InterruptAndTermination, DeferredInterrupts, testing::Values(SIGINT, SIGTERM));

// The tests without a parameter share the fixture through TEST_F; they must not call GetParam,
// which has no value here.
TEST_F(DeferredInterrupts, NoSignalNoCleanUp) {
    pc::signals::defer_interrupts(note_clean_up);
    EXPECT_FALSE(pc::signals::interrupt_deferred());
    pc::signals::act_on_deferred_interrupt();
    EXPECT_EQ(clean_ups, 0);
}

TEST_F(DeferredInterrupts, StoppingDropsARecordedSignal) {
    pc::signals::defer_interrupts(note_clean_up);
    raise(SIGINT);
    ASSERT_TRUE(pc::signals::interrupt_deferred());
    // Stopping comes before the safe point here, so the recorded signal is forgotten: it neither
    // runs the clean-up nor reaches the default action, which would end the test program.
    pc::signals::stop_deferring_interrupts();
    EXPECT_FALSE(pc::signals::interrupt_deferred());
    pc::signals::act_on_deferred_interrupt();
    EXPECT_EQ(clean_ups, 0);
    pc::signals::stop_deferring_interrupts();  // a second stop changes nothing
    EXPECT_FALSE(pc::signals::interrupt_deferred());
}

TEST_F(DeferredInterrupts, AnIgnoredSignalStaysIgnored) {
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTERM, &ignore, &previous);
    pc::signals::defer_interrupts(note_clean_up);
    EXPECT_EQ(handler_of(SIGTERM), SIG_IGN);
    // SIGINT shows that deferring did start; only the signal that was already ignored is left
    // alone.
    EXPECT_NE(handler_of(SIGINT), SIG_IGN);
    raise(SIGTERM);
    EXPECT_FALSE(pc::signals::interrupt_deferred());
    pc::signals::stop_deferring_interrupts();
    EXPECT_EQ(handler_of(SIGTERM), SIG_IGN);
    // Put back last, or the tests that follow in this process would inherit an ignored SIGTERM.
    sigaction(SIGTERM, &previous, nullptr);
}

// A second signal before any safe point: the handling found before (here the
// default action) ends the program.
TEST(DeferredInterruptsDeathTest, ASecondSignalTakesThePreviousHandling) {
    // The threadsafe style runs the test program afresh for the child instead of going on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first raise is only recorded and the second must kill. If both are survived, _Exit(0)
    // ends the child normally and the check fails.
    EXPECT_EXIT(
        {
            signal(SIGTERM, SIG_DFL);
            pc::signals::defer_interrupts(note_clean_up);
            raise(SIGTERM);
            raise(SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// Inside a call that may block for ever no safe point will come: the signal
// ends the program at once with status 1, without the clean-up.
TEST(DeferredInterruptsDeathTest, ASignalInsideABlockingCallEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int sig : {SIGINT, SIGTERM}) {
        // Each signal needs its own child, as the first one ends it. The status tells the outcomes
        // apart: 1 is the expected end, 3 means the clean-up ran, 0 means the signal did not end
        // the program.
        EXPECT_EXIT(
            {
                pc::signals::defer_interrupts([](int) { std::_Exit(3); });
                const pc::BlockingCall call;
                raise(sig);
                std::_Exit(0);
            },
            testing::ExitedWithCode(1), "");
    }
}

}  // namespace
