#pragma once
// The file panel: the pictures and subdirectories of the current directory, five
// columns of sixteen names a page (the bar on the name under the cursor:
// panel_cursor.h).
#include <string>
#include <string_view>
#include <vector>

#include "shell/panel/listing_store.h"
#include "uilib/mouse.h"

struct Shell;
struct ShellConfig;
struct ListingStore;

enum class ListingId { main, picker };

constexpr int panel_names_per_page = 80;
constexpr int panel_rows = 16;
constexpr int panel_first_row = 3;
// With long names, the whole host name of the entry under the bar: the panel's
// blank first row, there on the screens of 25 and of 24 rows.
constexpr int whole_name_row = 2;
constexpr int panel_last_row = 18;
constexpr int panel_first_column = 3;
constexpr int panel_last_column = 63;
constexpr int panel_column_step = 15;
constexpr int panel_cell_width = 14;
constexpr int panel_bar_width = 13;
constexpr unsigned char tag_mark = 0xF0;

// The characters a typed file name may hold, and by which a click finds a name.
extern const std::string_view valid_name_chars;

// Reads the current directory of drive into the main listing and sorts it.
// Returns the number of entries stored (0 to listing_capacity); the names it had
// no room for are counted in shell.entries_left_out.
int scan_directory(Shell& shell, char drive);
// What a status row says of the names a listing had no room for: " N names not
// listed ", or nothing when there are none.
std::string left_out_text(int left_out);
// Writes the names of page (from 1) into the panel cells; the caller cleared them.
void paint_page(Shell& shell, int page, ListingId listing);
// The name shown at a name start, read back from the screen.
std::string cell_name(int x, int y);
// With long names, each entry's host name, found in drive's current directory
// by the DOS names the 8.3 search gave; nothing without them.
void take_host_names(std::vector<ListingEntry>& entries, char drive);
// Entry e of a listing, with its host name when long names are shown; an empty
// name beyond the stored entries.
ListingEntry listing_entry(ListingStore& store, ListingId listing, int e);
// Stores the entries (at most listing_capacity) as the listing, sorted by name: in memory with
// EMS, else through the listing's swap file with the sort on disk and its box. With long
// names sorted by host name (listed_before, host_names.h), in memory, their host names
// kept beside the records.
void store_listing(Shell& shell, ListingId listing, const std::vector<ListingEntry>& entries);
// The status row under the panel: 20, or 19 on a screen of 24 rows, where the
// panel's blank last row goes and every name row stays.
int panel_status_row();
// The panel area's click region (key panel_click_key): the area without the
// frame, above the status row.
ClickRegion panel_click_region();
// Clears the panel area, (2,2)-(79,19) on the 80x25 screen, in the panel's colours.
void clear_panel_area(const ShellConfig& config);
