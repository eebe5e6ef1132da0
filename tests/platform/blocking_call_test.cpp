// The mark of a call that may block for ever, as a signal handler reads it.
#include <gtest/gtest.h>

#include "platform/host/blocking_call.h"

namespace {

TEST(BlockingCall, MarksNestAndEndWithTheirScope) {
    EXPECT_FALSE(pc::inside_blocking_call());
    {
        const pc::BlockingCall outer;
        EXPECT_TRUE(pc::inside_blocking_call());
        {
            const pc::BlockingCall inner;
            EXPECT_TRUE(pc::inside_blocking_call());
        }
        EXPECT_TRUE(pc::inside_blocking_call()) << "the outer call is still inside";
    }
    EXPECT_FALSE(pc::inside_blocking_call());
}

}  // namespace
