#pragma once
// What runs that were killed or failed left of their replacements: stale
// temporaries, and copies of files rewritten in place.
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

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

}  // namespace pc::dos
