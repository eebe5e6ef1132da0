#pragma once
// Replacing a file's contents safely.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_removal_on_signal.h"
#include "platform/dos/dos_whereabouts.h"

namespace pc::dos {

// A new version of a file, written through out() and put in the file's place by
// commit. Until then the old file stays as it was; a failure or a kill at any
// point leaves it either whole and old or whole and new -- except in the middle
// of a rewrite in place (below), where the old file is then whole in its copy.
//
// The new bytes go into an unnamed file in the target's directory (or, where the
// file system has none, a hidden file of a unique name created exclusively),
// locked for the writer's whole life, so that another run can tell a live
// writer's file from a dead one's. commit flushes it to the disk, gives it the
// old file's owner, group and mode, names it only at the moment it replaces the
// target, and flushes the directory. A target reached through a symbolic link is
// replaced where the link leads.
//
// Where a new file cannot take the old one's place without changing what the
// user sees -- the target has more than one hard link, its directory takes no new
// file while the target itself is writable, or its owner or group cannot be kept
// -- the target is rewritten in place instead, from a complete copy of the old
// file made and flushed first (in the program directory, else in $TMPDIR, or
// /tmp without one).
// The copy is removed once the target is whole again. When the rewrite fails, the
// old bytes are written back from the copy and the copy removed; only when that
// fails too, or when the writer is killed during the rewrite, is the copy left:
// kept_copy() names it, and the next start puts the old bytes back from it
// (recover_interrupted_rewrites). A copy counts only once it is complete (its
// record, with the lengths and sums of the old bytes and the new, is written
// last); an unfinished one, whose target was not touched yet, goes with the
// stale temporaries. An interrupt or a termination signal (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) during a rewrite in place waits until the target is whole
// and the copy gone; it then ends the program as it would have.
class FileReplacement {
public:
    // The new content in a file of a name of its own (a hidden temporary
    // beside the target, or where it waits when the directory takes nothing),
    // so that another program can write it by content_path().
    struct NamedContent {
        std::string host_target;  // the target, as a host path
    };
    // A target a program was given by its host path; the new content unnamed.
    struct HostTarget {
        std::string host_path;
    };

    FileReplacement() = default;
    // target is a DOS path; the file need not exist yet.
    explicit FileReplacement(std::string_view target);
    explicit FileReplacement(const NamedContent& target);
    explicit FileReplacement(const HostTarget& target);
    // Without a commit the new content is dropped and nothing is left behind.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool is_open() const { return out_.is_open(); }
    File& out() { return out_; }
    // 0, or the C library error number of the failure (also error()).
    int commit();
    // The first failure: of creating the new file, or of the commit.
    int error() const { return error_; }
    // The host path of the copy of the old file a failed in-place rewrite left.
    const std::string& kept_copy() const { return kept_copy_; }
    // Whether the target is (to be) rewritten in place.
    bool in_place() const { return in_place_; }
    // The DOS path of the new content of a NamedContent replacement.
    const std::string& content_path() const { return content_path_; }

private:
    void open(bool named_content);
    int fail(int error);
    int commit_by_rename();
    int commit_in_place();
    void discard();

    std::string target_;   // host path, through links
    std::string directory_;  // its host directory
    bool target_exists_ = false;
    uint32_t target_uid_ = 0, target_gid_ = 0, target_mode_ = 0;
    bool in_place_ = false;
    File out_;
    int held_ = -1;        // the new file, locked; a second descriptor beside out_'s
    std::string named_;    // host name of the new file when it has one
    int target_fd_ = -1;   // the target opened for the rewrite in place
    int error_ = 0;
    bool finished_ = false;
    std::string kept_copy_;
    std::string content_path_;
    detail::RemovalOnSignal removal_;  // named_ goes when a signal ends the run
    detail::Whereabouts where_;        // and after a kill, with the next start
};

}  // namespace pc::dos
