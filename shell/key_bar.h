#pragma once
// The key bar under the panel, its labels and their click regions.
#include <span>

#include "uilib/textui.h"

struct Shell;

// Paints the entries and fills regions 0-9 and 13-15 of the table.
void draw_key_bar(const Shell& shell, std::span<ClickRegion> regions);
