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

#include "formats/byte_reader.h"
#include "formats/gif/block_walker.h"
#include "formats/gif/gif_blocks.h"
#include "platform/dos/dos_files.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/panel/notices.h"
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

namespace gif = formats::gif;

constexpr uint8_t label_comment = gif::label_byte(gif::ExtensionLabel::comment);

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
                if (b == gif::extension_introducer)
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

// The picture from where the search starts, read in large blocks for the walk.
// Every block read is handed to the byte scan too, so that both look at the
// same bytes in one pass; the holes of a sparse file are not read at all (they
// read as zeros).
class ScannedPicture final : public formats::ByteReader {
public:
    ScannedPicture(pc::dos::File& picture, uint64_t start, ByteScan& scan)
        : picture_(picture), scan_(scan), offset_(start), block_(256 * 1024) {}

    int get_byte() override {
        if (!ready()) return -1;
        ++offset_;
        if (zeros_ > 0) {
            --zeros_;
            return 0;
        }
        return block_[at_++];
    }

    size_t read(std::span<uint8_t> out) override {
        size_t done = 0;
        while (done < out.size() && ready()) {
            const size_t k = static_cast<size_t>(std::min<uint64_t>(out.size() - done, in_hand()));
            if (zeros_ > 0)
                std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(done), k, uint8_t{0});
            else
                std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(at_), k,
                            out.begin() + static_cast<std::ptrdiff_t>(done));
            take(k);
            done += k;
        }
        return done;
    }

    uint64_t skip(uint64_t n) override {
        uint64_t done = 0;
        while (done < n && ready()) {
            const uint64_t k = std::min(n - done, in_hand());
            take(k);
            done += k;
        }
        return done;
    }

    // The offset of the next byte in the file.
    uint64_t position() const { return offset_; }

    // The rest of the file, for the byte scan alone, until it finds a comment.
    void scan_rest() {
        while (!scan_.found() && ready()) take(in_hand());
    }

private:
    uint64_t in_hand() const { return zeros_ > 0 ? zeros_ : got_ - at_; }

    void take(uint64_t k) {
        offset_ += k;
        if (zeros_ > 0)
            zeros_ -= k;
        else
            at_ += static_cast<size_t>(k);
    }

    // True when a byte is at hand; false at the end of the file.
    bool ready() {
        if (zeros_ > 0 || at_ < got_) return true;
        if (ended_) return false;
        at_ = got_ = 0;
        // A hole reads as zeros: only where the bytes read so far end in one
        // can a hole follow, so only there is the file system asked.
        const int64_t data = after_zero_ ? picture_.next_data(static_cast<int64_t>(offset_)) : -1;
        if (data > static_cast<int64_t>(offset_) && picture_.seek(data, SEEK_SET)) {
            zeros_ = static_cast<uint64_t>(data) - offset_;
            scan_.feed_zeros(zeros_, offset_);
            return true;
        }
        got_ = picture_.read(block_);
        if (got_ == 0) {
            ended_ = true;
            return false;
        }
        after_zero_ = block_[got_ - 1] == 0;
        if (!scan_.found()) scan_.feed(block_.data(), block_.data() + got_, offset_);
        return true;
    }

    pc::dos::File& picture_;
    ByteScan& scan_;
    uint64_t offset_;
    // The pictures run to many megabytes: they are read in large blocks.
    std::vector<uint8_t> block_;
    size_t at_ = 0;
    size_t got_ = 0;
    uint64_t zeros_ = 0;  // of a hole, still to come
    bool after_zero_ = true;
    bool ended_ = false;
};

// A stray byte between blocks is not a GIF's: the walk gives way to the byte scan.
class RefuseStrays final : public gif::WalkPolicy {
public:
    bool stray_byte(uint8_t) override { return false; }
};

enum class Walked { found, no_comment, damaged };

bool skip_all(formats::ByteReader& in, uint64_t n) { return in.skip(n) == n; }

// A comment's first sub-block, its size byte next: the comment is accepted
// when its text starts with a 7-bit or a UTF-8 character; else the comment is
// passed over.
std::optional<Walked> comment_start(ScannedPicture& in, uint64_t& found) {
    const uint64_t size_byte = in.position();
    const int size = in.get_byte();
    if (size < 0) return Walked::damaged;
    if (size == 0) return std::nullopt;  // an empty comment has no text to accept
    TextStart start;
    start.begin(static_cast<unsigned>(size));
    for (int looked = 1;; ++looked) {
        const int b = in.get_byte();
        if (b < 0) return Walked::damaged;
        switch (start.next(static_cast<uint8_t>(b))) {
        case TextStart::Verdict::text:
            found = size_byte;
            return Walked::found;
        case TextStart::Verdict::more:
            break;
        case TextStart::Verdict::not_text:
            // The bytes looked at so far, this one included, are behind.
            if (!skip_all(in, static_cast<uint64_t>(size - looked)) || !gif::skip_sub_blocks(in))
                return Walked::damaged;
            return std::nullopt;
        }
    }
}

// The walk by the GIF's grammar: logical screen descriptor, global colour
// table, then extensions and images with their sub-blocks, up to the trailer.
// The file ends inside a block or before the trailer, or just after the
// trailer, as it should.
Walked walk_blocks(ScannedPicture& in, uint64_t& found) {
    // The screen's width and height before its flags; background and aspect after.
    if (!skip_all(in, 4)) return Walked::damaged;
    const int screen_flags = in.get_byte();
    if (screen_flags < 0 || !skip_all(in, 2 + gif::colour_table_bytes(static_cast<uint8_t>(screen_flags))))
        return Walked::damaged;
    RefuseStrays policy;
    gif::BlockWalker walker(in, policy);
    bool images = false;
    for (;;) {
        const gif::Block block = walker.next_block();
        switch (block.kind) {
        case gif::Block::Kind::end:
        case gif::Block::Kind::refused:
            return Walked::damaged;
        case gif::Block::Kind::trailer:
            // Without any image the bytes only look like a GIF's blocks by
            // chance (files the shell wrote onto a bare signature do). Bytes
            // past the trailer (padding of a transfer, or a comment the shell
            // appended after them): not a whole GIF any more.
            if (!images || in.get_byte() >= 0) return Walked::damaged;
            return Walked::no_comment;
        case gif::Block::Kind::image: {
            images = true;
            if (!skip_all(in, 8)) return Walked::damaged;  // left, top, width, height
            const int flags = in.get_byte();
            if (flags < 0 || !skip_all(in, gif::colour_table_bytes(static_cast<uint8_t>(flags))))
                return Walked::damaged;
            if (in.get_byte() < 0 || !gif::skip_sub_blocks(in)) return Walked::damaged;  // code size, data
            break;
        }
        case gif::Block::Kind::extension:
            if (block.byte == label_comment) {
                if (const auto walked = comment_start(in, found)) return *walked;
            } else if (!walker.skip_extension()) {
                return Walked::damaged;
            }
            break;
        }
    }
}

}  // namespace

uint64_t find_gif_comment(pc::dos::File& picture) {
    const int64_t start = picture.tell();
    if (start < 0) {
        picture.close();
        return 0;
    }
    ByteScan scan;
    ScannedPicture in(picture, static_cast<uint64_t>(start), scan);
    uint64_t walk_found = 0;
    const Walked walked = walk_blocks(in, walk_found);
    std::optional<uint64_t> result;
    if (walked == Walked::found) {
        result = walk_found;
    } else if (walked == Walked::damaged) {
        in.scan_rest();
        result = scan.found();
    }
    if (!result) {
        picture.close();
        return 0;
    }
    // Where a reader of the comment's first two bytes would have left the stream.
    picture.seek(static_cast<int64_t>(*result + 2), SEEK_SET);
    return *result;
}
