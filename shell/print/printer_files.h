#pragma once
// The layouts of the printer files in the program directory: the list of
// printers a user may choose from (PICTRA.GPD), the choice kept after the first
// print (DEFAULT.GPD) and each printer's definition. The build's compiler of
// the supplied definitions writes them and the shell reads them, so both take
// their sizes from here.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace printer_files {

// PICTRA.GPD: records of this size, no header, no count.
inline constexpr size_t list_record_size = 95;
inline constexpr size_t definition_name_field = 15;  // NUL-terminated DOS file name, at most 12 characters
inline constexpr size_t printer_name_field = 80;     // NUL-terminated, at most 79 characters
inline constexpr size_t longest_definition_name = 12;
inline constexpr size_t longest_printer_name = printer_name_field - 1;
inline constexpr size_t most_printers = 100;  // records after these are not read

// DEFAULT.GPD: the port character ('1'-'3') and the chosen record's name field.
inline constexpr size_t choice_record_size = 1 + definition_name_field;

// A definition: this magic, control strings 1-4 (each NUL-terminated), a font
// count byte and the fonts (a name field, then the font's NUL-terminated
// control string).
inline constexpr std::string_view magic{"Pictra Printer Driver\x1a", 22};
inline constexpr size_t control_strings = 4;
inline constexpr size_t font_name_field = 15;  // NUL-terminated inside the field
inline constexpr size_t longest_font_name = 14;
inline constexpr size_t most_fonts = 50;
// Control strings 1, 2 and 4 and the font's string together.
inline constexpr size_t longest_control_sequence = 79;
// A NUL ends every string in the file, so this byte stands for a 0 the printer
// is to receive; the printer can never be sent a carriage return from here.
inline constexpr uint8_t stored_nul = 13;

}  // namespace printer_files
