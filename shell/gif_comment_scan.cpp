// The signature and the search for a picture's comment. The GIF's blocks are
// walked by their lengths, so that every comment of a well-formed file is found;
// a file the walk cannot follow (damaged, cut short, or written by an older
// version of the shell without its trailer) is read by the byte scan the shell
// has always used. Both run over the same bytes in one pass.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "shell/gif_comment.h"
#include "shell/notices.h"
#include "uilib/comment_text.h"

std::string read_signature(Shell& shell, pc::dos::File& picture) {
    std::string signature;
    if (picture.seek(0, SEEK_SET)) {
        while (signature.size() < 6) {
            int b = picture.get_byte();
            if (b < 0) break;
            signature += static_cast<char>(b);
            if (b == '\n') break;
        }
    }
    if (signature.empty()) unreadable_picture_notice(shell);
    return signature;
}

namespace {

constexpr uint8_t introducer_extension = 0x21, introducer_image = 0x2C, gif_trailer = 0x3B, label_comment = 0xFE;

bool is_terminator(uint8_t b) { return b == 0x00 || b == 0xFF; }

// The start of a comment's text: a 7-bit character, or (in a comment of today's
// tools) a whole UTF-8 character within the first sub-block. Fed byte by byte.
class TextStart {
public:
    enum class Verdict { text, more, not_text };

    void begin(unsigned sub_block_size) {
        size_ = sub_block_size;
        length_ = 0;
    }
    Verdict next(uint8_t b) {
        if (length_ == 0 && b < 0x80) return Verdict::text;
        if (length_ == bytes_.size() || length_ >= size_) return Verdict::not_text;
        bytes_[length_++] = static_cast<char>(b);
        bool need_more = false;
        const std::string_view seen(bytes_.data(), length_);
        if (comment_text::utf8_sequence_length(seen, &need_more) > 0) return Verdict::text;
        return need_more && length_ < size_ ? Verdict::more : Verdict::not_text;
    }
    // Bytes of a UTF-8 start taken so far (0 for a 7-bit one).
    size_t length() const { return length_; }
    // The offset of the sub-block's size byte, after a text verdict on the byte
    // just before offset.
    uint64_t size_byte(uint64_t offset) const { return offset - (length_ == 0 ? 2 : length_ + 1); }

private:
    std::array<char, 4> bytes_{};
    size_t length_ = 0;
    unsigned size_ = 0;
};

// The byte scan: a comment counts when its 0x21 follows a 0x00 or 0xFF (the
// start counts as one) and its text starts with a 7-bit or a UTF-8 character.
class ByteScan {
public:
    std::optional<uint64_t> found() const { return found_; }

    // Bytes from offset on; stops looking once a comment is found.
    void feed(const uint8_t* p, const uint8_t* end, uint64_t offset) {
        while (p != end && !found_) {
            switch (state_) {
            case State::after_terminator: {
                const uint8_t b = *p++;
                ++offset;
                if (b == introducer_extension)
                    state_ = State::label;
                else if (!is_terminator(b))
                    state_ = State::searching;
                break;
            }
            case State::searching: {
                // Two vectorised searches instead of a compare per byte.
                const auto* zero = static_cast<const uint8_t*>(std::memchr(p, 0x00, static_cast<size_t>(end - p)));
                const uint8_t* limit = zero ? zero : end;
                const auto* full = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(limit - p)));
                const uint8_t* stop = full ? full : limit;
                offset += static_cast<uint64_t>(stop - p);
                p = stop;
                if (p != end) {
                    ++p;
                    ++offset;
                    state_ = State::after_terminator;
                }
                break;
            }
            case State::label:
                // The label and the bytes after it never count as terminators.
                state_ = *p++ == label_comment ? State::size : State::searching;
                ++offset;
                break;
            case State::size:
                start_.begin(*p++);
                ++offset;
                state_ = State::first;
                break;
            case State::first: {
                ++offset;
                const uint8_t b = *p++;
                switch (start_.next(b)) {
                case TextStart::Verdict::text:
                    found_ = start_.size_byte(offset);
                    break;
                case TextStart::Verdict::more:
                    break;
                case TextStart::Verdict::not_text:
                    // A terminator past the first byte still counts as one.
                    state_ = start_.length() > 1 && is_terminator(b) ? State::after_terminator : State::searching;
                    break;
                }
                break;
            }
            }
        }
    }

    // count bytes of 0x00 (a hole of a sparse file) from offset on: after at
    // most three of them the scan is found or after a terminator, where more
    // zeros change nothing.
    void feed_zeros(uint64_t count, uint64_t offset) {
        static const uint8_t zeros[3] = {};
        const uint64_t n = count < 3 ? count : 3;
        feed(zeros, zeros + n, offset);
    }

private:
    enum class State { after_terminator, searching, label, size, first };
    State state_ = State::after_terminator;
    TextStart start_;
    std::optional<uint64_t> found_;
};

// The walk by the GIF's grammar: logical screen descriptor, global colour
// table, then extensions and images with their sub-blocks, up to the trailer.
class BlockWalk {
public:
    enum class Verdict { walking, found, no_comment, damaged };
    Verdict verdict() const { return verdict_; }
    uint64_t found() const { return found_; }

    void feed(const uint8_t* p, const uint8_t* end, uint64_t offset) {
        while (p != end && verdict_ == Verdict::walking) {
            if (skip_ > 0) {
                const auto n = static_cast<uint64_t>(end - p) < skip_ ? static_cast<uint64_t>(end - p) : skip_;
                p += n;
                offset += n;
                skip_ -= n;
                continue;
            }
            if (state_ == State::sub_block) {
                // Image data is most of a picture: hop from size byte to size
                // byte without the general step.
                const uint8_t* at = p;
                while (at < end && *at != 0) at += *at + 1;
                if (at > end) {
                    skip_ = static_cast<uint64_t>(at - end);
                    offset += static_cast<uint64_t>(end - p);
                    p = end;
                    continue;
                }
                offset += static_cast<uint64_t>(at - p);
                p = at;
                if (p == end) continue;
            }
            const uint8_t b = *p++;
            ++offset;
            step(b, offset);
        }
    }

    void feed_zeros(uint64_t count, uint64_t offset) {
        static const uint8_t zero = 0;
        while (count > 0 && verdict_ == Verdict::walking) {
            if (skip_ > 0) {
                const uint64_t n = count < skip_ ? count : skip_;
                skip_ -= n;
                count -= n;
                offset += n;
                continue;
            }
            feed(&zero, &zero + 1, offset);
            --count;
            ++offset;
        }
    }

    // The file ended: unless the walk has come to a verdict, it ended inside
    // a block or before the trailer, or just after the trailer, as it should.
    void end_of_file() {
        if (verdict_ == Verdict::walking)
            verdict_ = state_ == State::after_trailer ? Verdict::no_comment : Verdict::damaged;
    }

private:
    enum class State {
        screen_flags, block, label, comment_size, comment_first, sub_block, image_flags, code_size, after_trailer
    };

    static uint64_t table_bytes(uint8_t flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0; }

    // b was the byte before offset.
    void step(uint8_t b, uint64_t offset) {
        switch (state_) {
        case State::screen_flags:  // width and height were skipped; background and aspect follow
            skip_ = 2 + table_bytes(b);
            state_ = State::block;
            break;
        case State::block:
            if (b == introducer_extension) {
                state_ = State::label;
            } else if (b == introducer_image) {
                images_ = true;
                skip_ = 8;  // left, top, width, height
                state_ = State::image_flags;
            } else if (b == gif_trailer) {
                // Without any image the bytes only look like a GIF's blocks by
                // chance (files the shell wrote onto a bare signature do).
                if (images_)
                    state_ = State::after_trailer;
                else
                    verdict_ = Verdict::damaged;
            } else {
                verdict_ = Verdict::damaged;
            }
            break;
        case State::label:
            state_ = b == label_comment ? State::comment_size : State::sub_block;
            break;
        case State::comment_size:
            if (b == 0) {
                state_ = State::block;  // an empty comment has no text to accept
            } else {
                skip_ = 0;
                comment_left_ = b;
                start_.begin(b);
                state_ = State::comment_first;
            }
            break;
        case State::comment_first:
            switch (start_.next(b)) {
            case TextStart::Verdict::text:
                found_ = start_.size_byte(offset);
                verdict_ = Verdict::found;
                break;
            case TextStart::Verdict::more:
                break;
            case TextStart::Verdict::not_text:
                // The bytes looked at so far, this one included, are behind.
                skip_ = comment_left_ - start_.length();
                state_ = State::sub_block;
                break;
            }
            break;
        case State::sub_block:
            if (b == 0)
                state_ = State::block;
            else
                skip_ = b;
            break;
        case State::image_flags:
            skip_ = table_bytes(b);
            state_ = State::code_size;
            break;
        case State::code_size:
            state_ = State::sub_block;
            break;
        case State::after_trailer:
            // Bytes past the trailer (padding of a transfer, or a comment the
            // shell appended after them): not a whole GIF any more.
            verdict_ = Verdict::damaged;
            break;
        }
    }

    State state_ = State::screen_flags;
    Verdict verdict_ = Verdict::walking;
    uint64_t skip_ = 4;  // the screen's width and height before its flags
    unsigned comment_left_ = 0;
    TextStart start_;
    bool images_ = false;
    uint64_t found_ = 0;
};

}  // namespace

uint64_t find_gif_comment(pc::dos::File& picture) {
    const int64_t start = picture.tell();
    if (start < 0) {
        picture.close();
        return 0;
    }
    BlockWalk walk;
    ByteScan scan;
    // The pictures run to many megabytes: they are read in large blocks, and
    // the holes of a sparse file are not read at all.
    std::vector<uint8_t> block(256 * 1024);
    constexpr size_t piece_bytes = 16 * 1024;
    auto offset = static_cast<uint64_t>(start);
    const auto settled = [&] {
        if (walk.verdict() == BlockWalk::Verdict::walking) return false;
        return walk.verdict() != BlockWalk::Verdict::damaged || scan.found().has_value();
    };
    // A hole reads as zeros: only where the bytes read so far end in one can a
    // hole follow, so only there is the file system asked.
    bool after_zero = true;
    while (!settled()) {
        const int64_t data = after_zero ? picture.next_data(static_cast<int64_t>(offset)) : -1;
        if (data > static_cast<int64_t>(offset) && picture.seek(data, SEEK_SET)) {
            const uint64_t hole = static_cast<uint64_t>(data) - offset;
            walk.feed_zeros(hole, offset);
            scan.feed_zeros(hole, offset);
            offset += hole;
            continue;
        }
        const size_t got = picture.read(block);
        if (got == 0) {
            walk.end_of_file();
            break;
        }
        after_zero = block[got - 1] == 0;
        // In pieces that stay in the processor's nearest cache for both readers.
        for (size_t at = 0; at < got && !settled(); at += piece_bytes) {
            const uint8_t* p = block.data() + at;
            const size_t n = std::min(piece_bytes, got - at);
            if (!scan.found()) scan.feed(p, p + n, offset + at);
            walk.feed(p, p + n, offset + at);
        }
        offset += got;
    }
    std::optional<uint64_t> result;
    if (walk.verdict() == BlockWalk::Verdict::found)
        result = walk.found();
    else if (walk.verdict() == BlockWalk::Verdict::damaged)
        result = scan.found();
    if (!result) {
        picture.close();
        return 0;
    }
    // Where a reader of the comment's first two bytes would have left the stream.
    picture.seek(static_cast<int64_t>(*result + 2), SEEK_SET);
    return *result;
}
