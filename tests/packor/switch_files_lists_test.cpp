// -qslots and -sample: lists of values per component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/packor/switch_files.h"
#include "tests/packor/switch_files_support.h"

namespace {

using switch_files_test::ReaderObject;
using switch_files_test::run_reader;

// One case type serves both switches. A refused list has empty `values`, and its complaint is
// empty too when the list is malformed, not out of range.
struct ListCase {
    std::string list;
    bool ok;
    std::string complaint;
    std::vector<int> values;  // the first three components' values after a good list
};

// GoogleTest prints the parameter of a failing case with this operator; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << "'" << c.list << "'"; }

class QslotsList : public testing::TestWithParam<ListCase> {};

TEST_P(QslotsList, Applies) {
    const ListCase& c = GetParam();
    ReaderObject object;
    const auto result = run_reader([&] { return packor::apply_qslots(&object.cinfo, c.list); });
    // Result and message are compared together, so an accepted list must also have printed
    // nothing.
    EXPECT_EQ(result, (switch_files_test::ReaderResult{c.ok, c.complaint}));
    if (c.ok) {
        std::vector<int> slots;
        for (int ci = 0; ci < MAX_COMPONENTS; ++ci) slots.push_back(object.cinfo.comp_info[ci].quant_tbl_no);
        std::vector<int> expected = c.values;
        // "0,1" gives 0, 1, 1, 1 and so on up to MAX_COMPONENTS. back() requires a value, so each
        // case marked ok must list at least one.
        expected.resize(MAX_COMPONENTS, c.values.back());  // the last one goes on
        EXPECT_EQ(slots, expected);
    }
}

// A trailing comma adds no item, and spaces are allowed before a number but not between a number
// and its comma: " 1, 2" passes, "1 ,2" does not. Only a well-formed number outside 0..3 earns a
// message; syntax errors fail silently.
INSTANTIATE_TEST_SUITE_P(Lists, QslotsList,
                         testing::Values(ListCase{"0,1", true, "", {0, 1}}, ListCase{"2", true, "", {2}},
                                         ListCase{"3,2,1,0", true, "", {3, 2, 1, 0}},
                                         ListCase{"1,", true, "", {1}}, ListCase{" 1, 2", true, "", {1, 2}},
                                         ListCase{"4", false, "JPEG quantization tables are numbered 0..3\n", {}},
                                         ListCase{"-1", false, "JPEG quantization tables are numbered 0..3\n", {}},
                                         ListCase{"0;1", false, "", {}}, ListCase{"x", false, "", {}},
                                         ListCase{"0,,1", false, "", {}}, ListCase{"1 ,2", false, "", {}}));

class SampleList : public testing::TestWithParam<ListCase> {};

// values: H and V of the first components in turn; those not reached are 1x1.
TEST_P(SampleList, Applies) {
    const ListCase& c = GetParam();
    ReaderObject object;
    // The switch works on the same component array as the slots but writes two numbers per item,
    // so the check below collects H and V alternately.
    const auto result = run_reader([&] { return packor::apply_sample_factors(&object.cinfo, c.list); });
    EXPECT_EQ(result, (switch_files_test::ReaderResult{c.ok, c.complaint}));
    if (c.ok) {
        std::vector<int> factors;
        for (int ci = 0; ci < MAX_COMPONENTS; ++ci) {
            factors.push_back(object.cinfo.comp_info[ci].h_samp_factor);
            factors.push_back(object.cinfo.comp_info[ci].v_samp_factor);
        }
        std::vector<int> expected = c.values;
        // Unlike the slot list, the last item is not carried on: "2X1,1x2" gives 2, 1, 1, 2 and
        // then ones. Filling with the last value here would hide a component left at a wrong
        // factor.
        expected.resize(2 * MAX_COMPONENTS, 1);
        EXPECT_EQ(factors, expected);
    }
}

// Either case of x joins the pair, and a space may stand before the second number. A pair cut
// short or a wrong separator fails without a message, even after a good first pair as in
// "2x2;1x1". The twenty-digit number exceeds 64 bits and must still be reported as out of range,
// not wrap round to an accepted value.
INSTANTIATE_TEST_SUITE_P(Lists, SampleList,
                         testing::Values(ListCase{"2x2", true, "", {2, 2}}, ListCase{"2X1,1x2", true, "", {2, 1, 1, 2}},
                                         ListCase{"4x4,1x1,2x2,", true, "", {4, 4, 1, 1, 2, 2}},
                                         ListCase{"2x 2", true, "", {2, 2}},
                                         ListCase{"2*2", false, "", {}}, ListCase{"2x", false, "", {}},
                                         ListCase{"2", false, "", {}}, ListCase{"2x2;1x1", false, "", {}},
                                         ListCase{"5x1", false, "JPEG sampling factors must be 1..4\n", {}},
                                         ListCase{"1x0", false, "JPEG sampling factors must be 1..4\n", {}},
                                         ListCase{"1x99999999999999999999", false,
                                                  "JPEG sampling factors must be 1..4\n", {}}));

}  // namespace
