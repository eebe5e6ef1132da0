#pragma once
// What one print needs of the printer: its port and the control sequence sent
// before the text. The first print asks for a printer from the list and its
// port and keeps the choice in DEFAULT.GPD; every print reads the chosen
// printer's definition and, when it has several fonts, asks for one.
#include <optional>
#include <string>
#include <vector>

#include "shell/print/printer_definition.h"
#include "uilib/comment_text.h"

struct Shell;

struct PrinterSetup {
    char port = '1';       // '1'-'3'
    std::string sequence;  // control strings 1, 2 and 4 and the font's, as stored
    // The encoding the printer takes the comment in (control string 3).
    comment_text::Encoding encoding = comment_text::Encoding::cp437;
};

// Nothing when the print is not to go ahead: the user left a list with Esc, or
// a file was missing or damaged (after its notice).
std::optional<PrinterSetup> printer_setup(Shell& shell);

// The printer list and the port question of the first print; writes
// DEFAULT.GPD. The choice, or nothing (after a notice where one is due).
std::optional<PrinterChoice> choose_printer(Shell& shell);

// The font list: the chosen font's control string, or empty after Esc.
std::string choose_font(const std::vector<PrinterFont>& fonts);
