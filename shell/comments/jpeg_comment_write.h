#pragma once
// A JPEG's comment written: a new COM segment directly before the first frame.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace pc::dos {
class File;
}

struct Shell;

// edit: run the editor first and insert what the user saved; else insert the
// text in comment_store.
void write_jpeg_comment(Shell& shell, const std::string& path, bool edit);

namespace jpeg {

// Where a rebuilt JPEG's bytes go, in order.
using ByteSink = std::function<void(std::span<const uint8_t>)>;
enum class Outcome { built, damaged, read_failed };
// The picture stands after its first two bytes. Writes it whole to sink with
// the text's COM segments directly before the first frame (or start of scan):
// every other segment and the rest of the file as they are. A read failure
// leaves its error number in error.
Outcome insert_comment(pc::dos::File& picture, const ByteSink& sink, std::span<const uint8_t> text, int& error);

}  // namespace jpeg
