#pragma once
// Host names as the shell shows them when the DOS has long names: the names
// people gave their files, in the cells of the code page 437 screen, cut to a
// panel cell with a mark that they were cut; and the order a listing of them
// takes. Without long names (names=dos) the shell shows DOS names, as DOS
// gives them, and none of this is used.
#include <cstddef>
#include <string>
#include <string_view>

#include "shell/panel/listing_store.h"

struct Shell;

// Whether the panel and the boxes show host names: the DOS has its long-name
// functions.
bool long_names_shown();

// The cells of a host name: a cell for each UTF-8 character, the code page 437
// glyph of it or the stand-in (0xFE) where code page 437 has none; a byte that
// starts no UTF-8 sequence shows as the stand-in too.
std::string name_cells(std::string_view host_name);

// The cell that tells a name was cut at its end: code page 437 has no "…", and
// its "»" reads as "goes on".
constexpr char cut_mark = '\xAF';
// The cells of a host name in at most width cells: a longer one keeps its
// first width - 1 cells and the cut mark.
std::string cut_name_cells(std::string_view host_name, size_t width);

// The listing's order with long names: by host name as the user's locale
// orders names, without regard to case, directories among the pictures as the
// DOS names' order has them (".." first but for names of punctuation), so that
// upper-case 8.3 names keep the order DOS gives them.
bool listed_before(const ListingEntry& a, const ListingEntry& b);

// How a box names the entry name (a DOS name, as the listing keeps it) of the
// current directory of the shell's drive: its host name's cells with long
// names, else name itself. The DOS name when the entry is gone.
std::string shown_name(const Shell& shell, std::string_view name);
// The same for a DOS path ("C:NAME", "C:\DIR\NAME"): the path with its host
// names, as long_path_form gives it, in cells; the path itself without long
// names or when it names nothing.
std::string shown_path(std::string_view path);
// The same for a file about to be made: its DOS path and its host path (as
// made_file_name, dos_made_file.h, gives them), its host name after the
// directory's.
std::string shown_made_name(std::string_view dos_path, std::string_view host_path);
