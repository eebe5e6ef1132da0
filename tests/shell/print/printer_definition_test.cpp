// The printer files read from their bytes: every length checked, a damaged file
// refused whole, the choice record and the prefix rules of the lists.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/print/printer_definition.h"
#include "tests/shell/printer_fixtures.h"

using namespace printer_fixtures;

namespace {

// The span only borrows the string's memory, so the string has to outlive the call that reads it.
// The length comes from size(), not from a terminator, so NULs inside the records count as data.
std::span<const uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string repeated(size_t n, const std::string& record) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += record;
    return out;
}

struct ListCase {
    const char* name;
    std::string bytes;
    int records;  // -1: refused
};

TEST(PrinterList, ReadsWholeRecordsAndRefusesDamage) {
    const std::string epson = list_record("EPSON.GPD", "Epson FX-80");
    // Exactly one record of 95 bytes: nine characters, a NUL and five x make the 15-byte field,
    // then 14 characters, a NUL and 65 y fill the 80-byte one. Neither run of filler may end up in
    // a name.
    const std::string record_with_junk = "EPSON.GPD" + std::string(1, '\0') + "xxxxx" + field("Junk after NUL", 80, 'y');
    // A record is 95 bytes, so 94 bytes or 95 + 10 are refused, but nothing behind the 100th
    // record (byte 9500) counts, not even seven bytes of garbage. A name needs its NUL inside the
    // field: 79 characters fit in 80, 80 do not. The 13-character definition name would fit its 15
    // bytes with a NUL and is still refused, because its extension has four characters instead of
    // at most three.
    const std::vector<ListCase> cases = {
        {"empty", "", -1},
        {"shorter than a record", epson.substr(0, 94), -1},
        {"one record", epson, 1},
        {"bytes after the terminators carry nothing", record_with_junk, 1},
        {"two records", epson + epson, 2},
        {"a record cut short after whole ones", epson + epson.substr(0, 10), -1},
        {"100 records", repeated(100, epson), 100},
        {"the 101st record is not read", repeated(101, epson), 100},
        {"nor a damaged one after the 100th", repeated(100, epson) + "garbage", 100},
        {"printer name of 79 characters", list_record("A.GPD", std::string(79, 'n')), 1},
        {"printer name without terminator", field("A.GPD", 15) + std::string(80, 'n'), -1},
        {"definition name without terminator", std::string(15, 'A') + field("P", 80), -1},
        {"definition name of 13 characters", list_record("ABCDEFGH.GPDX", "P"), -1},
        {"definition name of 12 characters", list_record("ABCDEFGH.GPD", "P"), 1},
        {"definition name with a directory", list_record("..\\X.GPD", "P"), -1},
        {"definition name with a drive", list_record("C:X.GPD", "P"), -1},
        {"definition name with a slash", list_record("A/B", "P"), -1},
        {"empty definition name", list_record("", "P"), -1},
        {"definition name with a wildcard", list_record("*.GPD", "P"), -1},
        {"definition name with two dots", list_record("A.B.C", "P"), -1},
        {"base name of nine characters", list_record("ABCDEFGHI", "P"), -1},
    };
    for (const auto& c : cases) {
        const auto list = read_printer_list(as_bytes(c.bytes));
        if (c.records < 0) {
            EXPECT_FALSE(list.has_value()) << c.name;
        } else {
            // ASSERT rather than EXPECT, since the next line dereferences the optional and a
            // refused list has no value.
            ASSERT_TRUE(list.has_value()) << c.name;
            EXPECT_EQ(list->size(), static_cast<size_t>(c.records)) << c.name;
        }
    }
    const auto junk = read_printer_list(as_bytes(record_with_junk));
    ASSERT_TRUE(junk);
    EXPECT_EQ((*junk)[0].printer_name, "Junk after NUL");
    // The field is kept as stored, for the choice file.
    EXPECT_EQ(std::string((*junk)[0].definition_field.begin(), (*junk)[0].definition_field.end()),
              record_with_junk.substr(0, 15));
}

TEST(PrinterList, NamesSortByteByByte) {
    // As bytes, L is 4C and l is 6C, so the capitals come first and the name starting with 82
    // comes last. A comparison as signed char would put 82 in front, and one that ignored case
    // would move "laser" in among the capitals.
    const std::string bytes = list_record("A.GPD", "laser") + list_record("B.GPD", "\x82vian") +
                              list_record("C.GPD", "Laser 2") + list_record("D.GPD", "Laser");
    const auto list = read_printer_list(as_bytes(bytes));
    ASSERT_TRUE(list);
    EXPECT_EQ(sorted_printer_names(*list), (std::vector<std::string>{"Laser", "Laser 2", "laser", "\x82vian"}));
}

TEST(PrinterList, TheChosenRowTakesTheFirstRecordWhoseNameIsItsPrefix) {
    // Seven characters and 73 blanks make a full screen row of 80. Both Laser and Laser 2 are
    // prefixes of it, so the order in the file alone decides: with Laser first, the row that reads
    // Laser 2 yields LASER.GPD.
    const std::string row = "Laser 2" + std::string(73, ' ');
    struct Case {
        const char* name;
        std::string bytes;
        std::string definition;
    };
    const Case cases[] = {
        {"Laser first", list_record("LASER.GPD", "Laser") + list_record("LASER2.GPD", "Laser 2"), "LASER.GPD"},
        {"Laser 2 first", list_record("LASER2.GPD", "Laser 2") + list_record("LASER.GPD", "Laser"), "LASER2.GPD"},
    };
    for (const auto& c : cases) {
        const auto list = read_printer_list(as_bytes(c.bytes));
        ASSERT_TRUE(list) << c.name;
        const PrinterListEntry* entry = printer_for_chosen_text(*list, row);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(definition_name(entry->definition_field), c.definition) << c.name;
    }
}

TEST(PrinterChoice, OnlyAWholeRecordWithAPortAndAPlainNameIsAChoice) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<char> port;
    };
    // The record is 16 bytes, a port character from '1' to '3' and the 15-byte field; 15 or 17
    // bytes are refused, even when the byte lost is only padding. The case without a terminator
    // has the right length, so it can fail on the missing NUL alone.
    const Case cases[] = {
        {"port 1", choice('1', "EPSON.GPD"), '1'},
        {"port 3", choice('3', "EPSON.GPD"), '3'},
        {"port 0", choice('0', "EPSON.GPD"), std::nullopt},
        {"port 4", choice('4', "EPSON.GPD"), std::nullopt},
        {"port as a number", choice('\x01', "EPSON.GPD"), std::nullopt},
        {"empty", "", std::nullopt},
        {"cut short", choice('1', "EPSON.GPD").substr(0, 15), std::nullopt},
        {"a byte too many", choice('1', "EPSON.GPD") + "x", std::nullopt},
        {"name without terminator", "1" + std::string(15, 'A'), std::nullopt},
        {"name leading out of the directory", choice('1', "..\\..\\X"), std::nullopt},
        {"no name", choice('1', ""), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = read_printer_choice(as_bytes(c.bytes));
        // Once both sides agree on having a value, *read and *c.port below can be dereferenced
        // together.
        ASSERT_EQ(read.has_value(), c.port.has_value()) << c.name;
        if (read) {
            EXPECT_EQ(read->port, *c.port) << c.name;
            EXPECT_EQ(read->definition, "EPSON.GPD") << c.name;
        }
    }
}

TEST(PrinterChoice, TheRecordIsThePortAndTheFieldAsStored) {
    DefinitionNameField field{};
    // The length is given because the literal holds a NUL: nine characters, the NUL and five more
    // are 15 bytes. Without it the string would end at EPSON.GPD and the bytes after the name
    // would go untested.
    const std::string stored = std::string("EPSON.GPD\0junk!", 15);
    std::copy(stored.begin(), stored.end(), field.begin());
    const auto record = printer_choice_record('2', field);
    EXPECT_EQ(std::string(record.begin(), record.end()), "2" + stored);
}

struct DefinitionCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> controls;  // nothing: refused
    // Rows for refused files leave this out; the loop moves on before it compares the count.
    size_t fonts = 0;
};

// One-byte strings keep each sequence far below its limit, so with 51 fonts only the count can be
// the reason for a refusal.
std::vector<Font> fonts_named(size_t n) {
    std::vector<Font> fonts;
    for (size_t i = 0; i < n; ++i) fonts.push_back({"F" + std::to_string(i), "c"});
    return fonts;
}

TEST(PrinterDefinitionFile, IsReadWithEveryLengthChecked) {
    const std::string example = definition({"\x1b\x40", "", "dropped", ""}, {{"Draft", "\x1b\x4d"}});
    const std::string magic("Pictra Printer Driver\x1a", 22);
    // The literals carry explicit lengths because they contain NULs. The length limit covers
    // strings 1, 2 and 4 plus one font's string: 40 + 20 + 18 + 1 = 79 passes, and one byte more
    // is refused. A single font over it refuses the file: 70 + 9 passes for Short, 70 + 10 fails
    // for Long. With no fonts the three strings are still measured, while 300 bytes in string 3 do
    // no harm. A short tail after the last font is ignored, but 64 KiB of it makes the file too
    // large.
    const std::vector<DefinitionCase> cases = {
        {"the example", example, "\x1b\x40", 1},
        {"strings 1, 2 and 4 in order", definition({"A", "B", "C", "D"}, {}), "ABD", 0},
        {"bytes after the last font are not read", example + "trailing", "\x1b\x40", 1},
        {"empty", "", std::nullopt},
        {"magic cut short", magic.substr(0, 21), std::nullopt},
        {"magic without its 1A", std::string("Pictra Printer Driver ", 22) + example.substr(22), std::nullopt},
        {"magic only", magic, std::nullopt},
        {"string 4 unterminated", magic + std::string("A\0B\0C\0D", 7), std::nullopt},
        {"no font count", magic + std::string("A\0B\0C\0D\0", 8), std::nullopt},
        {"no fonts", magic + std::string("A\0B\0C\0D\0\0", 9), "ABD", 0},
        {"font count past the data", magic + std::string("\0\0\0\0\x02", 5) + field("One", 15) + "x" + '\0',
         std::nullopt},
        {"font name field cut short", magic + std::string("\0\0\0\0\x01", 5) + "Draft", std::nullopt},
        {"font name filling its field", magic + std::string("\0\0\0\0\x01", 5) + std::string(15, 'N') + "x" + '\0',
         std::nullopt},
        {"font string unterminated", magic + std::string("\0\0\0\0\x01", 5) + field("One", 15) + "x",
         std::nullopt},
        {"50 fonts", definition({"", "", "", ""}, fonts_named(50)), "", 50},
        {"51 fonts", definition({"", "", "", ""}, fonts_named(51)), std::nullopt},
        {"sequence of 79 bytes", definition({std::string(40, 'a'), std::string(20, 'b'), "", std::string(18, 'd')},
                                            {{"F", "f"}}),
         std::string(40, 'a') + std::string(20, 'b') + std::string(18, 'd'), 1},
        {"sequence of 80 bytes with the font",
         definition({std::string(40, 'a'), std::string(20, 'b'), "", std::string(19, 'd')}, {{"F", "f"}}),
         std::nullopt},
        {"one font of several too long",
         definition({std::string(70, 'a'), "", "", ""}, {{"Short", "123456789"}, {"Long", "1234567890"}}),
         std::nullopt},
        {"strings 1, 2 and 4 over 79 without fonts", definition({std::string(80, 'a'), "", "", ""}, {}),
         std::nullopt},
        {"string 3 is not counted", definition({"", "", std::string(300, 'c'), ""}, {}), "", 0},
        {"larger than any definition", example + std::string(64 * 1024, 'x'), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = read_printer_definition(as_bytes(c.bytes));
        // Checked before the dereferences below; a refused file that was expected to be refused
        // has nothing more to compare.
        ASSERT_EQ(read.has_value(), c.controls.has_value()) << c.name;
        if (!read) continue;
        EXPECT_EQ(read->controls, *c.controls) << c.name;
        EXPECT_EQ(read->fonts.size(), c.fonts) << c.name;
    }
}

TEST(PrinterDefinitionFile, FontsSortByNameAndTheBarTakesTheFirstPrefix) {
    // The string made by definition() is a temporary that lives to the end of this statement, so
    // the span stays valid for the whole read.
    const auto read = read_printer_definition(as_bytes(
        definition({"", "", "", ""}, {{"Elite 12", "\x1b\x4d"}, {"Pica", "\x1b\x50"}, {"Elite", "\x1b\x45"}})));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->fonts.size(), 3u);
    EXPECT_EQ(read->fonts[0].name, "Elite");
    EXPECT_EQ(read->fonts[1].name, "Elite 12");
    EXPECT_EQ(read->fonts[2].name, "Pica");
    // The bar shows Elite 12, but Elite sorts before it and is a prefix of the same text, so
    // Elite's string comes back. Here the sorted order decides, unlike the printer list, where the
    // file's order does.
    EXPECT_EQ(font_for_chosen_text(read->fonts, "Elite 12        "), "\x1b\x45");
    EXPECT_EQ(font_for_chosen_text(read->fonts, "Pica            "), "\x1b\x50");
    // No font name is a prefix of a blank bar, and the answer is then an empty string.
    EXPECT_EQ(font_for_chosen_text(read->fonts, "                "), "");
}

}  // namespace
