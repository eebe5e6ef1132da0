// The JPEG that packor writes carries what its switches ask for: frame type,
// sampling factors, quantization tables, Huffman tables, restart interval and
// scan script, read back through the library and from the file's markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/packor/front_end_support.h"
#include "tests/support/headless_pc.h"

namespace {

namespace fs = std::filesystem;
using front_end_test::JpegHeader;
using front_end_test::Marker;

// The second byte of each JPEG marker, the one after 0xFF.
constexpr uint8_t sof0 = 0xC0, sof1 = 0xC1, sof2 = 0xC2, dht = 0xC4, sos = 0xDA, dqt = 0xDB, dri = 0xDD;

int count_of(const std::vector<Marker>& markers, uint8_t code) {
    return static_cast<int>(std::count_if(markers.begin(), markers.end(), [&](const Marker& m) { return m.code == code; }));
}

// The frame type of the file: the one SOF marker it has.
uint8_t frame_type(const std::vector<Marker>& markers) {
    // The range 0xC0 to 0xCF also holds three codes that start no frame: DHT (0xC4), the reserved
    // JPG (0xC8) and DAC (0xCC). Without the exclusions a Huffman table standing before the frame
    // header would be taken for the frame type.
    for (const Marker& m : markers)
        if (m.code >= 0xC0 && m.code <= 0xCF && m.code != dht && m.code != 0xC8 && m.code != 0xCC) return m.code;
    return 0;
}

// Ss, Se and Ah/Al of each scan, with its component count.
std::vector<std::vector<int>> scans_of(const std::vector<Marker>& markers) {
    std::vector<std::vector<int>> scans;
    for (const Marker& m : markers) {
        if (m.code != sos) continue;
        const int n = m.payload[0];
        // The component count is followed by two bytes for each component, its id and its Huffman
        // table selectors. With three components Ss is therefore at 1 + 2 * 3 = 7, Se at 8 and the
        // byte with Ah and Al at 9.
        const size_t at = 1 + 2 * static_cast<size_t>(n);
        scans.push_back({n, m.payload[at], m.payload[at + 1], m.payload[at + 2] >> 4, m.payload[at + 2] & 15});
    }
    return scans;
}

// The number of symbols of the DC table for luminance (class 0, slot 0).
int dc_luminance_symbols(const std::vector<Marker>& markers) {
    for (const Marker& m : markers) {
        if (m.code != dht) continue;
        size_t i = 0;
        // One DHT segment may hold several tables: a class and slot byte, 16 counts of codes by
        // length, then that many symbols. A table of 12 symbols takes 17 + 12 = 29 bytes, and the
        // next one starts right after it.
        while (i + 17 <= m.payload.size()) {
            const int table = m.payload[i];
            int symbols = 0;
            for (size_t k = 1; k <= 16; ++k) symbols += m.payload[i + k];
            if (table == 0x00) return symbols;
            i += 17 + static_cast<size_t>(symbols);
        }
    }
    return -1;
}

// All 64 values are equal, so the expected table does not depend on the order in which
// coefficients are stored.
std::string table_file(int value) {
    std::string text;
    for (int i = 0; i < 64; ++i) text += std::to_string(value) + (i % 8 == 7 ? "\n" : " ");
    return text;
}

struct Written {
    JpegHeader header;
    std::vector<Marker> markers;
};

struct MarkerCase {
    std::string name;
    std::vector<std::string> switches;  // TABLES and SCRIPT stand for the files
    std::function<void(const Written&)> check;
    // Empty means that the run must show no message. The default lets most rows leave it out.
    std::string window = {};  // a message the run shows, with its key
};

std::ostream& operator<<(std::ostream& os, const MarkerCase& c) { return os << c.name; }

class Markers : public testing::TestWithParam<MarkerCase> {
protected:
    testing_support::TempDir dir;
    testing_support::HeadlessPc machine;
};

TEST_P(Markers, AreWhatTheSwitchesAskFor) {
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(40, 30));
    const fs::path jpg = dir.path() / "out.jpg";
    const fs::path tables = dir.file("tables.txt", table_file(300));
    // The first scan sends the DC coefficients of all three components, the others the AC
    // coefficients of one component each. Splitting the spectrum this way is what makes the file
    // progressive.
    const fs::path script = dir.file("script.txt", "0 1 2: 0 0 0 0;\n0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n");
    std::vector<std::string> words;
    // The real paths lie in a temporary directory made for each test, so the static table can only
    // hold placeholders.
    for (const std::string& w : GetParam().switches)
        words.push_back(w == "TABLES" ? tables.string() : w == "SCRIPT" ? script.string() : w);
    words.push_back(gif.string());
    words.push_back(jpg.string());
    bool shown = false;
    // The check and the key are set up before the run because run_packor returns only when packor
    // has finished, too late to look at the screen or answer the message.
    if (!GetParam().window.empty())
        machine.input().check([&] { shown = testing_support::screen_shows(GetParam().window); }).key('x');
    testing::internal::CaptureStderr();
    const int status = front_end_test::run_packor(words);
    const std::string text = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << text;
    EXPECT_EQ(shown, !GetParam().window.empty());
    EXPECT_TRUE(machine.input().done());
    // The file is read twice: through the library for the decoded header, and as raw markers for
    // what the header does not tell, such as the number of scans.
    Written written{front_end_test::read_jpeg_header(jpg), front_end_test::jpeg_markers(jpg)};
    ASSERT_TRUE(written.header.ok) << written.header.error;
    GetParam().check(written);
}

const MarkerCase marker_cases[] = {
    {"defaults", {}, [](const Written& w) {
         EXPECT_EQ(frame_type(w.markers), sof0);
         EXPECT_EQ(w.header.components, 3);
         EXPECT_EQ(w.header.colour_space, JCS_YCbCr);
         EXPECT_EQ(std::vector<int>({w.header.h_samp[0], w.header.v_samp[0], w.header.h_samp[1], w.header.v_samp[1],
                                     w.header.h_samp[2], w.header.v_samp[2]}),
                   std::vector<int>({2, 2, 1, 1, 1, 1}));
         EXPECT_EQ(count_of(w.markers, dri), 0);
         EXPECT_EQ(w.header.restart_interval, 0u);
         // Quality 75 scales the standard tables to half: 16 and 17 become 8 and 9.
         ASSERT_EQ(w.header.quant_tables[0].size(), 64u);
         // The library rounds when scaling: (16 * 50 + 50) / 100 gives 8, and (17 * 50 + 50) / 100
         // gives 9.
         EXPECT_EQ(w.header.quant_tables[0][0], 8);
         EXPECT_EQ(w.header.quant_tables[1][0], 9);
         // Baseline DC coding has 12 size categories, 0 to 11, and the standard table has a code
         // for each.
         EXPECT_EQ(dc_luminance_symbols(w.markers), 12) << "the standard Huffman tables";
         EXPECT_EQ(count_of(w.markers, sos), 1);
     }},
    {"quality_50", {"-q", "50"}, [](const Written& w) { EXPECT_EQ(w.header.quant_tables[0][0], 16); }},
    {"progressive", {"-progressive"}, [](const Written& w) {
         EXPECT_EQ(frame_type(w.markers), sof2);
         EXPECT_TRUE(w.header.progressive);
         EXPECT_EQ(count_of(w.markers, sos), 10) << "the library's simple progression for colour";
     }},
    {"tables_beyond_baseline", {"-quality", "50", "-qtables", "TABLES"}, [](const Written& w) {
         EXPECT_EQ(frame_type(w.markers), sof1) << "16-bit tables make an extended sequential frame";
         // Quality 50 means 100 percent, so the file's values arrive unchanged. 300 does not fit
         // in 8 bits, hence the 16-bit table.
         EXPECT_EQ(w.header.quant_tables[0], std::vector<uint16_t>(64, 300));
     },
     "Caution: quantization tables are too coarse for baseline JPEG"},
    {"tables_forced_baseline", {"-quality", "50", "-qtables", "TABLES", "-baseline"}, [](const Written& w) {
         EXPECT_EQ(frame_type(w.markers), sof0);
         // Forcing baseline limits each value to 255, so the table fits in 8 bits and no caution
         // is expected.
         EXPECT_EQ(w.header.quant_tables[0], std::vector<uint16_t>(64, 255));
     }},
    {"tables_scaled_by_quality", {"-qtables", "TABLES", "-quality", "90"}, [](const Written& w) {
         // 300 * 20 / 100 = 60. The quality comes after -qtables on the command line and must
         // still scale the tables. The result stays below 255, so no caution appears.
         EXPECT_EQ(w.header.quant_tables[0], std::vector<uint16_t>(64, 60)) << "quality 90 is 20 percent";
     }},
    {"sampling", {"-sample", "2x1"}, [](const Written& w) {
         EXPECT_EQ(std::vector<int>({w.header.h_samp[0], w.header.v_samp[0], w.header.h_samp[1], w.header.v_samp[1]}),
                   std::vector<int>({2, 1, 1, 1}));
     }},
    {"one_table_for_all", {"-qslots", "0"}, [](const Written& w) {
         EXPECT_EQ(std::vector<int>({w.header.quant_tbl_no[0], w.header.quant_tbl_no[1], w.header.quant_tbl_no[2]}),
                   std::vector<int>({0, 0, 0}));
         EXPECT_TRUE(w.header.quant_tables[1].empty()) << "an unused table is not written";
     }},
    {"table_slots", {"-qslots", "1,0"}, [](const Written& w) {
         // The list names two slots for three components, and the last one given serves the rest.
         EXPECT_EQ(std::vector<int>({w.header.quant_tbl_no[0], w.header.quant_tbl_no[1], w.header.quant_tbl_no[2]}),
                   std::vector<int>({1, 0, 0}));
     }},
    {"optimized_huffman", {"-optimize"}, [](const Written& w) {
         EXPECT_EQ(frame_type(w.markers), sof0);
         const int symbols = dc_luminance_symbols(w.markers);
         // dc_luminance_symbols returns -1 when it finds no such table, which would pass the upper
         // bound alone.
         EXPECT_GT(symbols, 0);
         EXPECT_LT(symbols, 12) << "tables fitted to the picture";
     }},
    {"restart_in_blocks", {"-restart", "4b"}, [](const Written& w) { EXPECT_EQ(w.header.restart_interval, 4u); }},
    {"restart_in_rows", {"-restart", "1"}, [](const Written& w) {
         EXPECT_EQ(count_of(w.markers, dri), 1);
         // Default 2x2 sampling makes an MCU 16 pixels wide, and 40 / 16 rounds up to 3. The file
         // stores the interval in MCUs even when the switch counts rows.
         EXPECT_EQ(w.header.restart_interval, 3u) << "one row of 16-pixel MCUs across 40 pixels";
     }},
    {"scan_script", {"-scans", "SCRIPT"}, [](const Written& w) {
         EXPECT_EQ(frame_type(w.markers), sof2);
         // Each row is component count, Ss, Se, Ah, Al, in the order of the script's lines.
         EXPECT_EQ(scans_of(w.markers), (std::vector<std::vector<int>>{{3, 0, 0, 0, 0}, {1, 1, 63, 0, 0},
                                                                        {1, 1, 63, 0, 0}, {1, 1, 63, 0, 0}}));
     }},
    {"script_overrides_progressive", {"-scans", "SCRIPT", "-progressive"}, [](const Written& w) {
         // Four scans are the script's own; the library's progression would have written ten.
         EXPECT_EQ(count_of(w.markers, sos), 4);
     }},
    {"grayscale", {"-grayscale"}, [](const Written& w) {
         EXPECT_EQ(w.header.components, 1);
         EXPECT_EQ(w.header.colour_space, JCS_GRAYSCALE);
         // The one component uses a single table, and the chrominance table is left out because
         // nothing refers to it.
         EXPECT_EQ(count_of(w.markers, dqt), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Switches, Markers, testing::ValuesIn(marker_cases),
                         [](const testing::TestParamInfo<MarkerCase>& p) { return p.param.name; });

}  // namespace
