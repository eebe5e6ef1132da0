#pragma once
// Reads the printer files back as the shell's format has them, apart from the
// compiler that writes them, so that a fault in the compiler cannot hide
// behind its own code.
#include <array>
#include <string>
#include <vector>

#include "shell/print/printer_files.h"

namespace data_test {

struct ListRecord {
    std::string definition_name;
    std::string printer_name;
};

// The records of a PICTRA.GPD; throws when it is not whole records, or a field
// lacks its terminator or carries bytes after it.
std::vector<ListRecord> read_printer_list(const std::string& bytes);

struct DefinitionFont {
    std::string name;
    std::string control;
};

struct Definition {
    std::array<std::string, printer_files::control_strings> control;
    std::vector<DefinitionFont> fonts;
};

// A definition file; throws on a wrong magic, a missing terminator, a font
// count the fonts do not fill, or bytes after the last font.
Definition read_definition(const std::string& bytes);

}  // namespace data_test
