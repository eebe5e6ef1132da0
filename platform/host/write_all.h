#pragma once
// Writing the whole of a text to a host descriptor: short writes go on with the
// rest and interrupted ones are tried again; a descriptor that takes nothing
// more (gone, full) ends the write.
#include <string_view>

namespace pc {

void write_all(int fd, std::string_view text);

}  // namespace pc
