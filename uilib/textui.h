#pragma once
// The text-UI library linked into every program, in one include: text and boxes
// written straight into the text screen, keys, the one-line input field, numbered
// messages and help pages, the drive chooser, the mouse, and the wait for a key or
// a click with the Y/N question on it. Each part is declared in the header named
// after the file that defines it. Key codes by name: key_codes.h; colours:
// colors.h.
#include "uilib/drive_chooser.h"
#include "uilib/edit_line.h"
#include "uilib/help_screen.h"
#include "uilib/key_or_click.h"
#include "uilib/keys.h"
#include "uilib/messages.h"
#include "uilib/mouse.h"
#include "uilib/text_primitives.h"
#include "uilib/yes_no_question.h"
