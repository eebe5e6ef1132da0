#pragma once
// One printer as its readable source describes it. A source is a text file of
// lines `key: value`; blank lines are skipped and a '#' starts a comment that
// runs to the end of its line (outside quoted text), so names hold no '#':
//
//   printer: Epson FX, LX (ESC/P)     the name the user picks from the list
//   file: EPSONFX.DRV                 its definition file: a DOS 8.3 name in capitals ending in .DRV
//   control 1: ESC @                  sent first          (each control line may be left out: empty)
//   control 2: ESC t 1                sent second
//   encoding: UTF-8                   the comment's encoding for this printer: UTF-8 or
//                                     code page 437 (the default); kept as control string 3
//   control 3: ...                    stored, never sent (the shell reads "UTF-8" there as
//                                     the encoding); not together with encoding:
//   control 4: ...                    sent third
//   font: Elite 12 cpi = ESC M        a font: its name (1-14 characters), '=', its bytes, sent last
//
// Bytes are written as control_bytes.h describes. A definition needs at least
// one font (a printer without control bytes gets one font with none); with one
// font the shell uses it without asking. The shell picks the first font whose
// name is a prefix of the one chosen, so no font name may begin with another.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shell/print/printer_files.h"

struct SourceFont {
    std::string name;
    std::string bytes;  // as stored
    int line = 0;
};

struct PrinterSource {
    std::string path;  // the source file, for diagnostics
    std::string printer_name;
    int printer_line = 0;
    std::string definition_name;
    int definition_line = 0;
    std::array<std::string, printer_files::control_strings> control{};  // as stored
    std::vector<SourceFont> fonts;  // in source order
};

// Parses and checks one source against the definition format's limits. Throws
// CompileError at the offending line.
PrinterSource parse_printer_source(std::string_view text, const std::string& path);
