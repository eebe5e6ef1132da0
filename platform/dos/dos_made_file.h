#pragma once
// A file a program makes from another beside it (a conversion's output). It
// gets the name a Linux user expects -- the source's host name with its
// extension replaced -- and its content is written first into a hidden
// temporary beside it, which takes the target's place through the file
// replacement (dos_replacement.h) only once it is complete: a file already there keeps its
// owner, group, mode and hard links, and a failure, an interruption or a kill
// before that leaves it as it was. The temporary goes with its writer or, after
// a kill, with the next look at the directory (remove_stale_temporaries), never
// while its writer lives.
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_replacement.h"

namespace pc::dos {

struct MadeFileName {
    std::string dos_path;   // the name DOS shows for it: now, or once it is made
    std::string host_path;
    bool exists = false;    // something of that host name is there already
};

// For source (a DOS path of an existing file) and a new extension with its dot
// (".jpg"): the source's host name up to its last '.' (all of it without one),
// then the extension -- in upper case where the source's own extension has no
// lower-case letter, so PHOTO.GIF makes PHOTO.JPG and photo.gif photo.jpg.
// Nothing when the source cannot be resolved.
std::optional<MadeFileName> made_file_name(std::string_view source, std::string_view extension);

class MadeFile {
public:
    explicit MadeFile(MadeFileName name);
    // Without a commit the temporary goes and the target stays as it was.
    ~MadeFile() = default;
    MadeFile(const MadeFile&) = delete;
    MadeFile& operator=(const MadeFile&) = delete;

    // Whether the temporary could be made; else error() says why.
    bool is_open() const { return replacement_.is_open(); }
    int error() const { return replacement_.error(); }
    // The temporary's DOS path, for the program that writes the content.
    const std::string& dos_path() const { return replacement_.content_path(); }
    // Puts the temporary in the target's place (a file there is replaced),
    // flushed to the disk with its directory. 0 or a C library error number;
    // after a failure the target is as it was, or whole in kept_copy().
    int commit();
    // Where the old target is kept when a failed rewrite in place could not put it back.
    const std::string& kept_copy() const { return replacement_.kept_copy(); }

private:
    FileReplacement replacement_;
    bool committed_ = false;
};

}  // namespace pc::dos
