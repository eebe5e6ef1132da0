// The COM printer: its escapes with -verbose, silence without, and a file that
// ends inside a comment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <jerror.h>

#include "convert/unpackor/comment_marker.h"
#include "tests/unpackor/unpackor_fixtures.h"

namespace {

using unpackor_test::Bytes;
using unpackor_test::LibraryError;
using unpackor_test::TestDecompressor;

// What one decode left behind. The text and the warnings are filled in after an error too, so a
// test can see what was printed before it.
struct Printed {
    std::string text;
    bool error = false;
    int error_code = 0;
    long warnings = 0;
};

// Decodes the whole picture with the comment printer installed, so that a printer which consumed
// too many or too few bytes would upset the markers or rows that follow.
Printed read_header_with_printer(const Bytes& jpeg, int trace_level) {
    TestDecompressor d;
    // Must precede read_header, because the comments are met while the header is read.
    jpeg_set_marker_processor(&d.cinfo, JPEG_COM, unpackor::print_comment_marker);
    d.err.trace_level = trace_level;
    Printed p;
    testing::internal::CaptureStderr();
    try {
        d.read_header(jpeg);
        jpeg_start_decompress(&d.cinfo);
        std::vector<JSAMPLE> row(d.cinfo.output_width * static_cast<JDIMENSION>(d.cinfo.output_components));
        while (d.cinfo.output_scanline < d.cinfo.output_height) {
            // One row buffer serves all rows, since the pixels themselves are not examined.
            JSAMPROW r = row.data();
            jpeg_read_scanlines(&d.cinfo, &r, 1);
        }
        jpeg_finish_decompress(&d.cinfo);
    } catch (const LibraryError& e) {
        p.error = true;
        p.error_code = e.code;
    }
    p.text = testing::internal::GetCapturedStderr();
    p.warnings = d.err.num_warnings;
    return p;
}

Bytes with_comments(const std::vector<std::string>& comments) {
    auto options = unpackor_test::jpeg_options(16, 8);
    options.comments = comments;
    return unpackor_test::make_jpeg(options);
}

struct EscapeCase {
    const char* name;
    std::string comment;
    std::string printed;
};

class UnpackorCommentEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(UnpackorCommentEscapes, ArePrintedWithVerbose) {
    const Printed p = read_header_with_printer(with_comments({GetParam().comment}), 1);
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.text, GetParam().printed);
}

// The length printed is that of the raw bytes, not of the text shown. In six_bytes a return and
// line feed together give one new line, the backslash is doubled and byte 7 becomes \007. A lone
// return is a new line of its own, so two in a row give two. In cut_utf8_stays_escaped the byte C3
// lacks its second half, so the comment is not UTF-8 and the byte is printed in octal as \303.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackorCommentEscapes,
    testing::Values(EscapeCase{"six_bytes", std::string("AB\r\n\\\x07"), "Comment, length 6:\nAB\n\\\\\\007\n"},
                    EscapeCase{"lone_line_feeds_and_returns", "a\nb\r\rc\n\n", "Comment, length 8:\na\nb\n\nc\n\n\n"},
                    EscapeCase{"high_and_control_bytes", std::string("\x7f\xff\x01 ~", 5),
                               "Comment, length 5:\n\\177\\377\\001 ~\n"},
                    EscapeCase{"empty", "", "Comment, length 0:\n\n"},
                    // A UTF-8 comment as the screen's glyphs, a filled square for
                    // what code page 437 lacks; its controls are still escaped.
                    EscapeCase{"utf8", "Caf\xC3\xA9 \xE6\x97\xA5\x01",
                               "Comment, length 10:\nCaf\xC3\xA9 \xE2\x96\xA0\\001\n"},
                    EscapeCase{"cut_utf8_stays_escaped", "Caf\xC3", "Comment, length 4:\nCaf\\303\n"}),
    [](const testing::TestParamInfo<EscapeCase>& p) { return std::string(p.param.name); });

// The printer is installed here too, and level 0 alone keeps it quiet. It must still consume the
// comments, or the decode would fail.
TEST(UnpackorCommentMarker, IsOnlySkippedWithoutVerbose) {
    const Printed p = read_header_with_printer(with_comments({"first", "second"}), 0);
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.text, "");
    EXPECT_EQ(p.warnings, 0);
}

TEST(UnpackorCommentMarker, EveryCommentIsPrintedAndDecodingGoesOn) {
    const Printed p = read_header_with_printer(with_comments({"one", "two"}), 1);
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.text, "Comment, length 3:\none\nComment, length 3:\ntwo\n");
}

// SOI, then a comment that claims 100 bytes and has 10: what is there is
// printed, and the file's end is not read as 90 more bytes of comment.
TEST(UnpackorCommentMarker, AFileEndingInsideACommentStopsThere) {
    // The length field counts its own two bytes, so 100 announces 98 bytes of text, the number
    // printed below.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 100};
    for (char c : std::string("0123456789")) jpeg.push_back(static_cast<std::uint8_t>(c));
    const Printed p = read_header_with_printer(jpeg, 1);
    EXPECT_EQ(p.text, "Comment, length 98:\n0123456789\n");
    EXPECT_TRUE(p.error);
    // After the comment no frame follows, so the header read ends without an image. Running out of
    // data counts as one warning.
    EXPECT_EQ(p.error_code, JERR_NO_IMAGE);
    EXPECT_EQ(p.warnings, 1);
}

TEST(UnpackorCommentMarker, AFileEndingInsideTheLengthStopsThere) {
    // Just one of the two length bytes is there, so the length itself cannot be known.
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xFE, 0x00};
    const Printed p = read_header_with_printer(jpeg, 0);
    EXPECT_EQ(p.text, "");
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.warnings, 1);
}

}  // namespace
