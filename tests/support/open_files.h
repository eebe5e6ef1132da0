#pragma once
// The files a process holds open in a directory. Files a program keeps without
// a name (its swap files) show nowhere else.
#include <sys/types.h>

#include <filesystem>

namespace testing_support {

int files_open_in(pid_t pid, const std::filesystem::path& directory);

}  // namespace testing_support
