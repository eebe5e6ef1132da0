#pragma once
// The printer files of the program directory read from their bytes: the list of
// printers (PICTRA.GPD), the choice kept after the first print (DEFAULT.GPD)
// and a printer's definition. Nothing here touches a file or the screen; every
// length is checked against the layouts of printer_files.h, so a short, damaged
// or oversized file is refused as a whole instead of being read past its end or
// cut.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/print/printer_files.h"

using DefinitionNameField = std::array<uint8_t, printer_files::definition_name_field>;

// One record of the printer list.
struct PrinterListEntry {
    DefinitionNameField definition_field{};  // as stored, copied into DEFAULT.GPD byte for byte
    std::string printer_name;                // at most 79 characters
};

// The bytes of PICTRA.GPD the shell reads: its first records, at most 100.
inline constexpr size_t printer_list_bytes = printer_files::most_printers * printer_files::list_record_size;

// The records of a printer list in file order. Refused (nothing) when the list
// holds no record, when its bytes end inside a record (one of the first 100),
// when a printer name has no terminator within its field, or when a definition
// field does not name a plain DOS file (definition_name).
std::optional<std::vector<PrinterListEntry>> read_printer_list(std::span<const uint8_t> bytes);

// The file name a definition field holds: the text before its terminator, when
// that is a plain DOS file name of at most 12 characters (8.3, no drive, no
// directory, no wildcard), so that a file's contents can never lead the shell
// outside the program directory.
std::optional<std::string> definition_name(std::span<const uint8_t, printer_files::definition_name_field> field);

// The printers' names as the list shows them: sorted byte by byte.
std::vector<std::string> sorted_printer_names(const std::vector<PrinterListEntry>& list);

// The first record in file order whose printer name is a prefix of the text
// chosen on the screen (the name and the blanks after it on its row). Nothing
// when none is.
const PrinterListEntry* printer_for_chosen_text(const std::vector<PrinterListEntry>& list, std::string_view chosen);

// The choice of DEFAULT.GPD.
struct PrinterChoice {
    char port = '1';  // '1'-'3'
    DefinitionNameField definition_field{};
    std::string definition;  // the file name the field holds
};

// Exactly one 16-byte record whose port is '1'-'3' and whose field names a
// definition; anything else is no choice.
std::optional<PrinterChoice> read_printer_choice(std::span<const uint8_t> bytes);
std::array<uint8_t, printer_files::choice_record_size> printer_choice_record(char port,
                                                                             const DefinitionNameField& field);

struct PrinterFont {
    std::string name;     // at most 14 characters
    std::string control;  // the font's control string, without its terminator
};

struct PrinterDefinition {
    std::string controls;            // control strings 1, 2 and 4, in that order
    bool comment_utf8 = false;       // control string 3 is the text UTF-8: the comment is sent in UTF-8
    std::vector<PrinterFont> fonts;  // sorted by name, byte by byte
};

// The most bytes a definition may hold: far more than 50 fonts and four control
// strings take, so a larger file is no definition.
inline constexpr size_t most_definition_bytes = 64 * 1024;

// A definition: the magic, control strings 1-4, the font count and as many
// fonts. Refused when a part is missing or unterminated, a font name fills its
// field, the count is above 50, or the control strings 1, 2 and 4 with any one
// font's string come to more than 79 bytes. Bytes after the last font are not
// read.
std::optional<PrinterDefinition> read_printer_definition(std::span<const uint8_t> bytes);

// The control string of the first font in sorted order whose name is a prefix
// of the text read from the font list's bar (the name and blanks after it);
// empty when none is.
std::string font_for_chosen_text(const std::vector<PrinterFont>& fonts, std::string_view chosen);
