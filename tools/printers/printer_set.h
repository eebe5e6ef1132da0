#pragma once
// The printers of all sources together: the checks that need them all, and
// the bytes of the list file and of each definition file.
#include <string>
#include <vector>

#include "tools/printers/printer_source.h"

// Throws CompileError, at the later source's line, for more printers than the
// shell reads, a definition file named twice, and a printer name that begins
// with another's (the shell takes the first record whose name is a prefix of
// the one chosen on the screen).
void check_printer_set(const std::vector<PrinterSource>& printers);

// PICTRA.GPD: one record per printer, sorted by printer name byte by byte, so
// that the list does not depend on the order the sources come in.
std::string build_printer_list(const std::vector<PrinterSource>& printers);

// The definition file of one printer.
std::string build_definition(const PrinterSource& printer);
