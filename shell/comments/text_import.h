#pragma once
// Alt+I of the comment editor: the first lines of a text file the user picks go
// into the editor's text.
#include <string>
#include <vector>

namespace pc::dos {
class File;
}

struct Shell;
class EditorText;

// Each line a read takes at most this many bytes, its line end not counted.
constexpr size_t import_line_bytes = 77;
// The longest rest of a file line that is read past and dropped; a longer one
// ends the import, so that a file without line ends (or an endless one) costs no
// more than this.
constexpr size_t import_longest_dropped_rest = 64 * 1024;

// Up to 23 lines from the start of an open file, without their line ends: CR
// LF, a bare LF and a bare CR each end a line. A line keeps at most 77 bytes, a
// UTF-8 line no part of a character; the rest of a longer file line is dropped
// through its line end. A line ends at its first NUL, as the editor's lines do. Reads no more than the lines it returns
// and the rests it drops.
std::vector<std::string> read_import_lines(pc::dos::File& file);

// Alt+I: the file picker over a saved screen, starting on the picture's drive;
// the chosen file's lines replace the first lines of text, the lines below keep
// theirs. A file that
// cannot be opened gets its notice. The picture's drive is back in the directory
// it was in. The caller redraws the text.
void import_text_file(Shell& shell, EditorText& text, const std::string& picture_path);
