#pragma once
// The DOS kernel of the emulated PC: drives mapped to host directories, a current
// directory per drive, the DOS view of host names (upper-cased 8.3 names and
// stable BASE~N.EXT aliases), directory search, files, rename and delete, the DOS
// version and start-and-wait of the system's programs.
//
// Paths are DOS paths: "C:NAME.GIF" (relative to C's current directory),
// "C:\DIR\FILE.TXT", "NAME" (default drive). Components resolve
// case-insensitively through the names and aliases a directory search shows;
// a component that matches a host name exactly is taken too. '/' serves as '\'.
// ".." at a drive's root stays there: no path leaves the drive's host directory.
//
// Drives: the profile's drive list maps letters to host directories; an empty
// list means C: = "/" and the volumes mounted in the places for removable media
// (/media/NAME, /media/USER/NAME, /run/media/USER/NAME) as D:, E:, ... in mount
// point order, a disc (iso9660, udf) on the profile's CD-ROM letter when it
// names one. The mount table is looked at again whenever drives or paths are
// asked about: the drive of a volume unmounted meanwhile does not exist (its
// letter stays reserved for that mount point during the run), and a volume
// mounted meanwhile gets the next free letter. Each drive's current directory starts as the start
// directory when that lies inside the drive, else as its root. The default drive
// is the drive whose host directory holds the start directory most closely (C:
// on a tie). When the running program lies on no drive, its directory is mapped
// as the highest free letter (Z: downwards), so that the program always has a
// DOS path.
//
// Names: a host name that, upper-cased, is a valid 8.3 name and unique in its
// directory shows upper-cased (an all-upper-case one keeps its name even beside
// a differently cased twin); every other name shows as an alias BASE~N.EXT, and
// .jpeg, .jpe and .jfif always alias with the extension JPG. Host names starting
// with '.' are hidden entries.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/regs.h"
#include "platform/dos/dos_removal_on_signal.h"
#include "platform/dos/dos_whereabouts.h"

namespace pc {
struct MachineProfile;
class PrinterPort;
}

namespace pc::dos {

// Called by the machine's boot: sets up the drive table from the profile, the
// current directories (from the start directory, or from what the parent program
// handed down in PICTRA_DOS_DIRS, for the drives that map the same way here) and
// the program's own path. Calling it again starts afresh.
void boot(const MachineProfile& profile, const std::string& start_directory, const std::string& executable);

// Error numbers a start-and-wait reports, as the C library of the PC knows them.
constexpr int error_no_such_file = 2;
constexpr int error_not_enough_memory = 8;
constexpr int error_not_a_program = 21;

constexpr uint8_t attr_readonly = 0x01;
constexpr uint8_t attr_hidden = 0x02;
constexpr uint8_t attr_system = 0x04;
constexpr uint8_t attr_volume = 0x08;
constexpr uint8_t attr_directory = 0x10;
constexpr uint8_t attr_archive = 0x20;

// ---- drives and directories ----

// 0 = A, 2 = C.
int default_drive();
// drive 1 = A ... 26 = Z, 0 = the default drive. The current directory as DOS
// function 47h gives it: without drive and leading backslash ("" at the root),
// components in their DOS names. False when the drive does not exist or its host
// directory is missing. A current directory that was removed on the host gives
// way to its nearest remaining ancestor.
bool current_directory(int drive, std::string& out);
// Why a drive has no current directory (current_directory is false): the
// letter names no drive, the volume its letter was given to is no longer
// mounted, or its host directory is gone (or is no directory).
enum class DriveLoss { none, no_drive, unmounted, directory_missing };
struct DriveState {
    DriveLoss loss = DriveLoss::none;
    std::string host_root;  // the host directory the drive maps or mapped; "" for no drive
};
// drive 1 = A ... 26 = Z, 0 = the default drive.
DriveState drive_state(int drive);
// The drives (0 = A) of the discs mounted as removable volumes, in letter order:
// what the CD-ROM extension reports when the profile names no CD-ROM drive.
std::vector<int> optical_drives();
// Changes the current directory of the path's drive (the default drive stays).
// 0 or a C library error number (ENOENT, ENOTDIR).
int change_directory(std::string_view path);

// ---- directory search (functions 4Eh/4Fh) ----

struct FoundEntry {
    std::string name;  // DOS name: upper-cased 8.3 or alias, "." and ".." as DOS shows them
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t time = 0, date = 0;  // DOS packed forms
};

// Entries come in sorted host-name order. The pattern's last component may hold
// the wildcards * and ? with DOS's 8.3 matching. With search attribute 0 only
// ordinary files match; hidden (host dot-files), system and directory entries match
// only when their bit is in the search attribute. "." and ".." appear as on DOS:
// in every directory but a drive's root, also one whose entries cannot be read. Regular files carry attr_archive;
// links are followed, and an entry whose link leads nowhere, a device, pipe or
// socket is not listed. find_first is false when nothing matches or the
// directory does not exist.
class DirectorySearch {
public:
    bool find_first(std::string_view pattern, uint8_t attributes);
    bool find_next();
    // The current match; an empty entry when there is none.
    const FoundEntry& entry() const;

private:
    std::vector<FoundEntry> entries_;
    size_t index_ = 0;
};

// ---- files ----

struct FileStamp;

// A stream on a DOS path, opened with a C library mode ("rb", "wb", "w+b", "r+b",
// "ab", "a+b"; 'b' and 't' change nothing; 'x' after "w" creates the file only
// when there is none, else fails with EEXIST, and until the file is closed a
// signal that ends the run removes it: a file begun is never left cut short by
// an interrupt or a termination). Closed by its destructor. Device
// names, as the whole last component in any directory and any case: EMMXXXX0
// (when EMS is present, read-only, empty), NUL (empty, swallows writes) and
// LPT1-LPT3 or PRN (write-only). Reads are buffered; writes go straight to the
// host file, so another program sees them at once.
//
// A printer port is reached where the profile maps it (printer_port.h; LPT1
// unmapped is the CUPS server's default destination, LPT2 and LPT3 unmapped fail
// to open with ENXIO), and the open fails when it cannot be reached within the
// printer wait limit. What is written to it is one print: it is collected, and
// close() hands it to the port whole, false (with error()) when the port did not
// take all of it, so that no failed print counts as printed. A print whose File
// is destroyed without close() is dropped: nothing of it reaches the port.
// FileFault::write makes the delivery fail midway, FileFault::close its last step.
class File {
public:
    File();
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static File open(std::string_view path, std::string_view mode);
    // A file of this run alone for reading and writing, in a DOS directory but
    // under no name: no other run can open it, and it is gone however the run
    // ends, a kill included. A closed File (error in last_error()) on failure.
    static File open_unnamed(std::string_view directory);

    bool is_open() const { return fd_ >= 0 || device_; }
    explicit operator bool() const { return is_open(); }
    // Short counts at the end of the file or on an error.
    size_t read(std::span<uint8_t> out);
    size_t write(std::span<const uint8_t> data);
    // whence as SEEK_SET / SEEK_CUR / SEEK_END; false on failure. Offsets are
    // 64-bit: host files may be far larger than DOS's 4 GiB.
    bool seek(int64_t offset, int whence);
    int64_t tell() const;
    // Next byte or -1 at the end.
    int get_byte();
    // The first offset at or after offset that does not lie in a hole of a
    // sparse file: offset itself where the file system cannot tell, the file's
    // length when only a hole follows. Every byte of a hole reads as 0x00, so a
    // reader that only looks for other bytes may skip to here. The position is
    // unchanged; -1 on failure.
    int64_t next_data(int64_t offset);
    // Makes the file exactly length bytes long: cut, or extended by a hole that
    // reads as 0x00 (a write fault of the file layer). The position is unchanged.
    bool set_length(int64_t length);
    // False when closing (writing back) failed.
    bool close();
    // C library error number of the last failure (or of the failed open).
    int error() const { return error_; }

private:
    // Host services on an open file that have files of their own
    // (dos_file_stamp.h, dos_flush.h).
    friend std::optional<FileStamp> file_stamp(const File& file);
    friend int flush_to_disk(File& file);
    friend int write_into_file(File& file, std::string_view path, int64_t offset, std::span<const uint8_t> bytes);

    friend class FileReplacement;
    bool refill();
    void drop_read_ahead();
    // Before a read of the host file: one that goes on past the first read-ahead
    // since the open or the last seek is long work (a large picture read
    // through), which shows the screen first.
    void before_host_read();

    bool deliver_print();

    int fd_ = -1;
    bool device_ = false;
    bool device_writable_ = false;
    bool append_ = false;
    int error_ = 0;
    std::vector<uint8_t> buffer_;  // read ahead of the host file position
    size_t buffer_pos_ = 0;
    size_t buffer_len_ = 0;
    uint64_t read_on_ = 0;  // bytes read from the host since the open or the last seek
    std::unique_ptr<PrinterPort> printer_;  // a printer port's, until the print is delivered
    std::vector<uint8_t> print_;             // what is written to it
    detail::RemovalOnSignal begun_;          // a file created with 'x', until it is closed
};

// For tests: how long a printer port may keep a program waiting, to open and in
// any wait without progress while a print is delivered (printer_wait_limit,
// printer_port.h; a boot sets it back).
void set_printer_wait_limit(std::chrono::milliseconds limit);

// C library error number of the last failed File::open, remove_file,
// rename_file, change_directory or open_host_stream (dos_stream.h).
int last_error();
// 0 or a C library error number.
int remove_file(std::string_view path);
// Never replaces an existing file (EEXIST); the new name is created as given.
int rename_file(std::string_view from, std::string_view to);

// ---- replacing a file's contents safely ----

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

// Removes the hidden temporaries of replacements in a DOS directory whose
// writer has died (killed between naming the file and moving it, or on a file
// system without unnamed files), and the unfinished copies of a rewrite in place
// (killed before its copy was complete). A file another run still holds is never
// touched, nor any other file.
void remove_stale_temporaries(std::string_view directory);

// At every program's start: the hidden temporaries, unfinished copies and lone
// records that runs no longer alive left (killed, say) in the program
// directory, in $TMPDIR (or /tmp) and in the directory the program was started
// in are removed. Those of a run still going (a second copy of a program) are
// locked by it and never touched; finished copies are kept.
void remove_leftovers_of_dead_runs();

// A copy of a file that an in-place rewrite made and did not remove: the rewrite
// failed or was cut short.
struct LeftoverBackup {
    std::string copy;      // host path of the copy
    std::string original;  // host path of the file it is a copy of
};
// The complete copies in the program directory and $TMPDIR (or /tmp) whose writer
// is no longer running, in name order.
std::vector<LeftoverBackup> leftover_backups();

// What a start found of a rewrite in place that was killed (or failed and could
// not put the old bytes back), and what it did about it.
struct InterruptedRewrite {
    enum class Outcome {
        put_back,   // the file was left half-written: its old bytes are back
        finished,   // the rewrite had finished: the file holds the new bytes
        untouched,  // the file had not been touched yet
        damaged,    // the copy was not whole: it was not used
        kept,       // the file is gone, was replaced or cannot be written: the copy stays
    };
    Outcome outcome = Outcome::kept;
    std::string original;  // host path of the file
    std::string copy;      // host path of the copy, where it stays
};
// Settles every complete copy in the program directory and $TMPDIR (or /tmp)
// whose writer is gone, in name order: a copy checked whole (its length and sum
// as its record says) puts the old bytes back over a file found neither old nor
// new, unless the file was replaced by another since. Every copy but the kept
// ones is removed, and so is what dead writers left unfinished there
// (remove_stale_temporaries). Two runs at once never settle the same copy.
std::vector<InterruptedRewrite> recover_interrupted_rewrites();

// For tests: makes the n-th next call (1 = the next) of a kind fail with error,
// as a full disk or a failing device would. Every kind counts separately.
// flush counts the flushes to the disk (of files and directories), attributes
// the changes of owner, group and mode, spawn the starts of programs
// (exec_program), which then fail as the host's start did, remove the deletes
// (remove_file) and search the directory searches (find_first, which then
// finds nothing).
enum class FileFault { open_for_writing, write, rename, close, flush, attributes, spawn, remove, search };
constexpr size_t file_fault_kinds = 9;
void inject_file_fault(FileFault kind, int nth_call, int error);
// For tests: the n-th next call of a kind raises signal in this process before it
// does anything, as a closed terminal, a kill or a power cut at that moment would.
void inject_file_kill(FileFault kind, int nth_call, int signal);
void clear_file_faults();

// The host path a DOS path names. An existing name resolves through the DOS view;
// a last component that does not exist yet names a new host file, created under
// the name as given (the programs hand over upper-case 8.3 names). Nothing when a
// directory on the way does not exist or the drive is unknown.
std::optional<std::string> host_path(std::string_view path);
// The DOS path of a host path inside a mapped drive ("C:\WORK\PICS\A.GIF").
std::optional<std::string> dos_path(std::string_view host_path);

// The DOS path of the running program, e.g. "C:\OPT\PICTRA\PICTRA".
std::string program_path();
// The directory of the running program, with its trailing backslash.
std::string program_directory();

// ---- version (function 30h) ----

// AH = 30h: AL major, AH minor, BH the OEM number (AL = 0 on entry) or the
// version flags (AL = 1).
void int21_30(Regs& r);

// ---- programs ----

struct ExecResult {
    int status = 0;  // exit status of the child when error is 0
    int error = 0;   // 0, or error_no_such_file / error_not_enough_memory / error_not_a_program
    // The signal that ended the child, if one did (status is then 1), also one
    // it caught and then ended of with a status of its own.
    int signal = 0;
    // The interrupt key (SIGINT, SIGQUIT) was pressed while the child ran: the
    // terminal sent it to the child, and the caller stayed to hear of it.
    bool interrupted = false;
    // What a program of the system complained of on the caller's screen
    // (write_complaint, console.h), as the terminal shows it, for the caller to
    // show after painting over that screen.
    std::string complaint;
    // With stop_on_key: a key typed while the child ran stopped it (the key is
    // used up by that).
    bool stopped_by_key = false;
};

struct ExecOptions {
    // A key typed while the child runs, or the interrupt key, stops it: SIGTERM,
    // and SIGKILL should it not end within a few seconds. The keys it waits for
    // itself (a message window's) stay its own. The wait uses no CPU.
    bool stop_on_key = false;
};

// Starts a program and waits for it to end, as EXEC (function 4Bh) does. The DOS
// program names of the system (LUMAREX.TSK, PACKOR.TSK, UNPACKOR.TSK, in any
// directory) resolve to the built executables lumarex, packor and unpackor beside
// the running program. Any other name resolves as a DOS path and, when it has no
// directory part, then along the host PATH. args is the argument vector (args[0] the program name as DOS passes
// it), handed over unchanged. The child shares the text screen and gets the
// drives' current directories in PICTRA_DOS_DIRS; afterwards the terminal is
// repainted. A child ended by a signal reports status 1 and the signal. While the
// child runs, the caller takes SIGINT and SIGQUIT only as a note (interrupted):
// the interrupt key ends the child, as system() leaves it. OS/2's window probe
// ISWINDOW.COM (in any directory) is answered by the machine: status 1 when the
// profile says os2window=on, else 0. SIGTERM and SIGHUP that reach the caller
// meanwhile are handed on to the child, and once it has ended they end the
// caller as they would have without a child: nothing the child makes outlives
// a terminated run.
ExecResult exec_program(std::string_view program, const std::vector<std::string>& args, ExecOptions options = {});

}  // namespace pc::dos
