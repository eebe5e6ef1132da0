/*
 * Checks the parsed printers against each other and lays out the bytes of the list file and the
 * definition files. The two builders make no checks of their own, so check_printer_set has to run
 * before their output is written. No state is kept between calls.
 */
#include "tools/printers/printer_set.h"

#include <algorithm>

#include "shell/print/printer_files.h"
#include "tools/msgc/compile_error.h"
#include "tools/printers/source_text.h"

namespace {

std::string where(const PrinterSource& printer, int line) { return printer.path + ":" + std::to_string(line); }

// The name in a field of the given size, NUL-filled after it.
std::string field(const std::string& name, size_t size) { return name + std::string(size - name.size(), '\0'); }

}  // namespace

void check_printer_set(const std::vector<PrinterSource>& printers) {
    for (size_t n = 0; n < printers.size(); ++n) {
        const PrinterSource& printer = printers[n];
        // At this point n printers have passed, so equality means this one is the first too many.
        if (n == printer_files::most_printers)
            throw CompileError(printer.path, printer.printer_line,
                               "more than " + std::to_string(printer_files::most_printers) +
                                   " printers; the shell reads no more");
        for (size_t earlier = 0; earlier < n; ++earlier) {
            const PrinterSource& other = printers[earlier];
            if (printer.definition_name == other.definition_name)
                throw CompileError(printer.path, printer.definition_line,
                                   "definition file " + printer.definition_name + " is already made by " +
                                       where(other, other.definition_line));
            // Both directions are tested because the list is sorted, which puts the shorter name
            // first whatever the source order. With Epson and Epson FX, a prefix search for Epson
            // FX would stop at Epson. Equal names are caught as well.
            if (printer.printer_name.starts_with(other.printer_name) ||
                other.printer_name.starts_with(printer.printer_name))
                throw CompileError(printer.path, printer.printer_line,
                                   "printer names " + shown_text(other.printer_name) + " (" +
                                       where(other, other.printer_line) + ") and " + shown_text(printer.printer_name) +
                                       ": one begins with the other, and the shell would take the first for both");
        }
    }
}

std::string build_printer_list(const std::vector<PrinterSource>& printers) {
    std::vector<const PrinterSource*> sorted;
    for (const PrinterSource& printer : printers) sorted.push_back(&printer);
    // Only pointers are sorted, so the caller's vector keeps its order. With distinct names the
    // result does not depend on how the sort treats ties.
    std::sort(sorted.begin(), sorted.end(),
              [](const PrinterSource* a, const PrinterSource* b) { return a->printer_name < b->printer_name; });
    std::string list;
    for (const PrinterSource* printer : sorted) {
        // A name must not be longer than its field: the padding is an unsigned difference, which
        // would wrap.
        list += field(printer->definition_name, printer_files::definition_name_field);
        list += field(printer->printer_name, printer_files::printer_name_field);
    }
    return list;
}

std::string build_definition(const PrinterSource& printer) {
    std::string bytes(printer_files::magic);
    // An empty string still adds its NUL, so the strings after it keep their place in the
    // sequence.
    for (const std::string& control : printer.control) {
        bytes += control;
        bytes += '\0';
    }
    // The count takes one byte, so it can express at most 255 fonts.
    bytes += static_cast<char>(printer.fonts.size());
    for (const SourceFont& font : printer.fonts) {
        bytes += field(font.name, printer_files::font_name_field);
        bytes += font.bytes;
        bytes += '\0';
    }
    return bytes;
}
