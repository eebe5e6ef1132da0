/*
 * Saves the stretch of a file that a rewrite in place will overwrite, and can write it back.
 * Backup::make copies that stretch from the target into a new file, flushes it, sums what it reads
 * back from the copy, and then writes a text record under the same file name stem. record_state
 * parses that text again, so it and CopyRecord::text must agree on the order and base of the
 * fields. Backup::put_back restores from the copy it still holds open, while put_back_from does
 * the same for a copy and record obtained elsewhere.
 */
#include "platform/dos/dos_backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_scratch.h"
#include "platform/host/host_files.h"

namespace pc::dos::detail {
namespace {

constexpr size_t sum_block_bytes = 256 * 1024;
constexpr std::string_view record_mark = "PICTRA-COPY 1 ";

// Each shift-xor and each multiplication by an odd number can be undone, so two different inputs
// give two different results. Zero stays zero.
uint64_t mixed(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Takes a number and the one space after it off the front of text. Requiring the space refuses a
// number cut short: 12 left of 1234 at the end of the text fails. A minus sign fails too, as the
// value is unsigned. On failure text is unchanged.
bool take_number(std::string_view& text, uint64_t& value, int base) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end == text.data() || end == text.data() + text.size() || *end != ' ') return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    return true;
}

}  // namespace

void ContentSum::add(std::span<const uint8_t> bytes, uint64_t at) {
    // A zero word adds nothing, so a hole need not be read at all.
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, std::min<size_t>(8, bytes.size() - i));
        // The word's index is mixed in, so swapping two different words changes the sum; with at
        // 262144 and i 8 the index is 32769. Plain addition lets blocks be added in any order. A
        // short last word was padded with zeros above.
        if (word != 0) sum_ += mixed(mixed(word) ^ ((at + i) / 8));
    }
}

bool sum_of_range(int fd, int64_t offset, int64_t length, uint64_t& sum, int& error) {
    ContentSum content;
    std::vector<uint8_t> block(sum_block_bytes);
    const auto block_size = static_cast<int64_t>(block.size());
    for (int64_t at = 0; at < length;) {
        // This moves the descriptor's own position, which the pread below neither uses nor
        // changes. An error other than ENXIO falls through to plain reading, so a file system that
        // cannot report holes still gets summed.
        const off_t data = host_files::lseek(fd, static_cast<off_t>(offset + at), SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole follows
        if (data > offset + at) {
            // Whole blocks of hole are skipped; the rest is read as zeros.
            at = std::max(at, (static_cast<int64_t>(data) - offset) / block_size * block_size);
            if (at >= length) break;
        }
        const auto want = static_cast<size_t>(std::min(length - at, block_size));
        size_t got = 0;
        while (got < want) {
            const ssize_t n = host_files::pread(fd, block.data() + got, want - got,
                                                static_cast<off_t>(offset + at) + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;  // shorter than it should be
                return false;
            }
            got += static_cast<size_t>(n);
        }
        content.add(std::span(block).first(want), static_cast<uint64_t>(at));
        at += static_cast<int64_t>(want);
    }
    sum = content.value();
    return true;
}

std::string CopyRecord::text() const {
    // The longest numbers and their spaces take 160 characters, so the buffer cannot cut them; the
    // path, of any length, is appended separately.
    char numbers[240];
    std::snprintf(numbers, sizeof numbers,
                  "%" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %" PRId64 " %016" PRIX64 " %" PRId64 " %016" PRIX64 " ",
                  device, inode, at, old_length, copy_length, copy_sum, new_length, new_sum);
    return std::string(record_mark) + numbers + original;
}

RecordState record_state(std::string_view text, CopyRecord* record) {
    if (text.empty()) return RecordState::none;
    if (text.substr(0, record_mark.size()) != record_mark)
        return text.size() > 1 && text[0] == '/' ? RecordState::legacy : RecordState::unfinished;
    text.remove_prefix(record_mark.size());
    uint64_t n[8] = {};
    // In the order text() writes them; the two sums are hexadecimal.
    const int bases[8] = {10, 10, 10, 10, 10, 16, 10, 16};
    for (int i = 0; i < 8; ++i)
        if (!take_number(text, n[i], bases[i])) return RecordState::unfinished;
    // The path comes last and whole: a record cut short names no file.
    if (text.empty() || text[0] != '/' || text.find('\0') != std::string_view::npos) return RecordState::unfinished;
    CopyRecord r;
    r.original = std::string(text);
    r.device = n[0];
    r.inode = n[1];
    r.at = static_cast<int64_t>(n[2]);
    r.old_length = static_cast<int64_t>(n[3]);
    r.copy_length = static_cast<int64_t>(n[4]);
    r.copy_sum = n[5];
    r.new_length = static_cast<int64_t>(n[6]);
    r.new_sum = n[7];
    // The copied stretch must lie within the old file and the new stretch within the new one. With
    // at 100, old length 1000, copy length 900 and new length 1200, the new range is 1100 and ends
    // exactly at 1200.
    if (r.at < 0 || r.copy_length < 0 || r.at + r.copy_length > r.old_length || r.new_range() < 0 ||
        r.at + r.new_range() > r.new_length)
        return RecordState::unfinished;
    if (record) *record = std::move(r);
    return RecordState::whole;
}

Backup::~Backup() {
    if (kept_) return;
    // The record first: a copy without one is never trusted, and goes.
    if (!record_path_.empty()) host_files::unlink(record_path_.c_str());
    if (!copy_path_.empty()) host_files::unlink(copy_path_.c_str());
}

bool Backup::make(const std::string& directory, CopyRecord record, int target, int& error) {
    const std::string stem = scratch_stem();
    const std::string copy = in_directory(directory, stem + std::string(backup_extension));
    if (fault_due(FileFault::open_for_writing, error)) return false;
    copy_ = create_locked(copy, 0600, error);
    if (!copy_) return false;
    // Set once the file is created, so that a failure from here on has the destructor remove it,
    // while a failed creation removes nothing.
    copy_path_ = copy;
    if (!copy_fd(target, record.at, copy_.get(), 0, record.copy_length, true, error) || !flush_fd(copy_.get(), error))
        return false;
    // Summed as it lies on the disk: what a later run will read.
    if (!sum_of_range(copy_.get(), 0, record.copy_length, record.copy_sum, error)) return false;
    const std::string path = in_directory(directory, stem + std::string(record_extension));
    if (fault_due(FileFault::open_for_writing, error)) return false;
    record_fd_ = create_locked(path, 0600, error);
    if (!record_fd_) return false;
    record_path_ = path;
    // Kept with its sum filled in, since put_back takes the offset and lengths from here.
    record_ = std::move(record);
    const std::string text = record_.text();
    return write_at(record_fd_.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0, error) &&
           flush_fd(record_fd_.get(), error) && flush_directory(directory, error);
}

bool Backup::put_back(int target, int& error) const { return put_back_from(copy_.get(), record_, target, error); }

bool put_back_from(int copy, const CopyRecord& record, int target, int& error) {
    if (!copy_fd(copy, 0, target, record.at, record.copy_length, false, error) || fault_due(FileFault::write, error))
        return false;
    // Cuts off what the rewrite added: a file grown from 1000 to 1200 bytes loses the last 200.
    // The flush comes last so that it covers both the bytes and the length.
    if (host_files::ftruncate(target, static_cast<off_t>(record.old_length)) != 0) {
        error = errno;
        return false;
    }
    return flush_fd(target, error);
}

}  // namespace pc::dos::detail
