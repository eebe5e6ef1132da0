// The program name of the converters' complaints and their version banner.
#include <gtest/gtest.h>

#include <string>

#include <jpeglib.h>

#include "convert/common/converter_program.h"

namespace {

// Argument zero is kept whole, directory included; an empty string and a null pointer both give
// the fallback.
TEST(ProgramName, IsArgumentZeroOrTheFallback) {
    convert::set_program_name("/usr/bin/packor", "pkconv");
    EXPECT_EQ(convert::program_name(), "/usr/bin/packor");
    convert::set_program_name("", "pkconv");
    EXPECT_EQ(convert::program_name(), "pkconv");
    convert::set_program_name(nullptr, "upconv");
    EXPECT_EQ(convert::program_name(), "upconv");
}

TEST(Banner, TwoLinesOncePerRun) {
    // Setting the name also starts a new run for the banner, so this call keeps the test
    // independent of banners printed earlier in the process.
    convert::set_program_name("packor", "pkconv");
    testing::internal::CaptureStderr();
    convert::print_banner();
    convert::print_banner();
    const std::string text = testing::internal::GetCapturedStderr();
    // Both calls fall into one capture: a repeated banner would give four line feeds instead of
    // two.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    const std::string first = text.substr(0, text.find('\n'));
    // The search minds case, so the "packor" inside "Unpackor" would not satisfy it.
    EXPECT_NE(first.find("Packor"), std::string::npos) << first;
    EXPECT_NE(first.find("Pictra 3.10"), std::string::npos) << first;
    const std::string second = text.substr(text.find('\n') + 1);
    EXPECT_NE(second.find(std::to_string(JPEG_LIB_VERSION)), std::string::npos) << second;

    // A new run shows it again, naming its own converter.
    convert::set_program_name("unpackor", "upconv");
    // Reading the first capture ended it, so the second run needs its own.
    testing::internal::CaptureStderr();
    convert::print_banner();
    const std::string again = testing::internal::GetCapturedStderr();
    EXPECT_NE(again.find("Unpackor"), std::string::npos) << again;
}

}  // namespace
