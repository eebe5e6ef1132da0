// pictra_printer_compiler: compiles the readable printer sources (one per
// printer; their format is in printer_source.h and data/printers/README.md)
// into the printer list PICTRA.GPD and a definition file per printer, in the
// program directory. Run by the build; a fault in any source stops the build
// with a "file:line: message" diagnostic and writes nothing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/msgc/compile_error.h"
#include "tools/msgc/output_file.h"
#include "tools/printers/printer_set.h"
#include "tools/printers/printer_source.h"

namespace {

constexpr const char* kUsage = "usage: pictra_printer_compiler <program directory> <printer sources...>\n";

int compile(const std::filesystem::path& directory, const std::vector<std::string>& source_paths) {
    std::vector<PrinterSource> printers;
    for (const auto& path : source_paths) printers.push_back(parse_printer_source(read_whole_file(path), path));
    check_printer_set(printers);
    // The list last: whatever stops the run before it, the list never names a
    // definition that was not written.
    for (const PrinterSource& printer : printers)
        write_whole_file((directory / printer.definition_name).string(), build_definition(printer));
    write_whole_file((directory / "PICTRA.GPD").string(), build_printer_list(printers));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return compile(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const CompileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pictra_printer_compiler: %s\n", error.what());
        return 1;
    }
}
