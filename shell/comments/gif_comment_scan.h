#pragma once
// The signature of a GIF and the search for its first comment extension (found
// by walking the GIF's blocks, or by the shell's old byte scan in a file the
// walk cannot follow).
#include <cstdint>
#include <string>

namespace pc::dos {
class File;
}

struct Shell;

// Rewinds and reads at most 6 bytes (stopping after a line feed). Empty, after the
// unreadable-header notice, when nothing can be read.
std::string read_signature(Shell& shell, pc::dos::File& picture);
// Offset of the first accepted comment's first size byte (its first data byte is
// below 0x80), or 0 (the stream is then closed).
uint64_t find_gif_comment(pc::dos::File& picture);
