// A library loaded at its first use: its functions when it is there, a reason
// when it or a function is not.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/shared_library.h"

namespace {

TEST(SharedLibrary, GivesTheFunctionsOfALibraryThatIsThere) {
    pc::SharedLibrary c("libc.so.6");
    ASSERT_TRUE(c.loaded()) << c.failure();
    auto* length = c.function<decltype(std::strlen)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(c.failure().empty());
    EXPECT_TRUE(c.usable());
}

TEST(SharedLibrary, TellsWhyALibraryOrAFunctionIsMissing) {
    pc::SharedLibrary none("libpictra-no-such-library.so.0");
    EXPECT_FALSE(none.loaded());
    EXPECT_NE(none.failure().find("libpictra-no-such-library"), std::string::npos) << none.failure();
    EXPECT_EQ(none.function<decltype(std::strlen)>("strlen"), nullptr);

    pc::SharedLibrary c("libc.so.6");
    EXPECT_EQ(c.function<void()>("pictra_no_such_function"), nullptr);
    EXPECT_NE(c.failure().find("pictra_no_such_function"), std::string::npos) << c.failure();
    EXPECT_FALSE(c.usable()) << "a function asked of it is missing";
    EXPECT_FALSE(none.usable());
}

}  // namespace
