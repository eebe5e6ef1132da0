#pragma once
// A new version of a file, written to a temporary file in the same directory and
// then moved over the file in one step: until that step the old file stays as it
// was, and a failure at any point leaves it untouched.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos.h"

class FileRebuild {
public:
    // Creates the temporary file beside target (a DOS path).
    explicit FileRebuild(std::string target);
    // Removes the temporary file unless it was committed.
    ~FileRebuild();
    FileRebuild(const FileRebuild&) = delete;
    FileRebuild& operator=(const FileRebuild&) = delete;

    bool is_open() const { return out_.is_open(); }
    pc::dos::File& out() { return out_; }
    const std::string& temporary_path() const { return temporary_; }
    // Appends bytes; false (error recorded) when not all were written.
    bool write(std::span<const uint8_t> bytes);
    // Records a failure met while producing the bytes; commit then refuses.
    void fail(int error);
    // Closes the temporary file and moves it over the target; false on failure.
    bool commit();
    // The error number of the first failure.
    int error() const { return error_; }

private:
    std::string target_;
    std::string temporary_;
    pc::dos::File out_;
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

// "Error writing NAME" with the system's text for the rebuild's error: the notice
// of every failed rebuild, so each says the same about what became of the file.
void failed_rebuild_notice(const FileRebuild& rebuild, std::string_view shown_name);

// The directory part of a DOS path: through its last '\', '/' or ':' ("" for none).
std::string directory_of(const std::string& path);
