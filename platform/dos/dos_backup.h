#pragma once
// The copy of the bytes a rewrite in place is about to overwrite, and the record
// of what it is a copy of. The record is written only once the copy is whole on
// the disk, and the file is touched only once the record is: a copy without a
// whole record is unfinished, its file never touched. The record holds the
// lengths and sums of the old bytes and of the new, so that a later run can tell
// a whole copy from a damaged one and a file left half-written from one the
// rewrite finished.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_host.h"

namespace pc::dos::detail {

// A sum of a range of bytes that depends on each byte and its place in the
// range alone, so that a hole and written zeros give the same sum.
class ContentSum {
public:
    // bytes lying at offset at (a multiple of 8) of the range.
    void add(std::span<const uint8_t> bytes, uint64_t at);
    uint64_t value() const { return sum_; }

private:
    uint64_t sum_ = 0;
};
// The sum of length bytes of fd from offset; false (error set) when they cannot
// all be read.
bool sum_of_range(int fd, int64_t offset, int64_t length, uint64_t& sum, int& error);

struct CopyRecord {
    std::string original;      // host path of the file the copy is of
    uint64_t device = 0, inode = 0;
    int64_t at = 0;            // where the copied bytes lie in it
    int64_t old_length = 0;    // its length before the rewrite
    int64_t copy_length = 0;
    uint64_t copy_sum = 0;
    int64_t new_length = 0;    // its length once rewritten
    uint64_t new_sum = 0;      // of its new bytes from at (new_range() of them)

    int64_t new_range() const { return new_length - old_length + copy_length; }
    std::string text() const;
};

// What a record's text says.
enum class RecordState {
    none,        // nothing written yet: the copy is unfinished
    unfinished,  // cut short while written
    legacy,      // an older program's record: the host path alone, no sums
    whole,
};
RecordState record_state(std::string_view text, CopyRecord* record = nullptr);

// The copy and its record, in a spare directory; removed by the destructor
// unless kept.
class Backup {
public:
    Backup() = default;
    ~Backup();
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // Copies the record's copy_length bytes from its at of the file open at
    // target, flushes the copy, sums it into the record and writes the record.
    bool make(const std::string& directory, CopyRecord record, int target, int& error);
    // Writes the old bytes back over target and gives it its old length.
    bool put_back(int target, int& error) const;
    void keep() { kept_ = true; }
    const std::string& copy_path() const { return copy_path_; }

private:
    UniqueFd record_fd_, copy_;
    std::string record_path_, copy_path_;
    CopyRecord record_;
    bool kept_ = false;
};

// Puts the old bytes of a copy back over the target open at target: the bytes
// at record.at, the old length, flushed.
bool put_back_from(int copy, const CopyRecord& record, int target, int& error);

}  // namespace pc::dos::detail
