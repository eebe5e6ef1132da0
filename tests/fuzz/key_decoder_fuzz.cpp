// libFuzzer entry for the decoder of what a terminal sends. The first byte
// chooses how the rest arrives (the size of every read, and whether the terminal
// sets the eighth bit for Alt); the rest is the bytes. However the reads split
// them, the keys and clicks must be the same as from one read of all of them,
// and once the wait for more runs out nothing may be left waiting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/host/key_decoder.h"

namespace {

void take_all(pc::KeyDecoder& decoder, std::vector<pc::InputEvent>& events) {
    while (auto event = decoder.take()) events.push_back(*event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool eight_bit_meta = (choice & 0x80) != 0;
    const size_t read_size = 1 + (choice & 0x0F);

    pc::KeyDecoder whole;
    whole.set_eight_bit_meta(eight_bit_meta);
    std::vector<pc::InputEvent> from_whole;
    whole.feed(bytes);
    take_all(whole, from_whole);
    whole.flush();
    take_all(whole, from_whole);
    if (whole.pending()) std::abort();

    pc::KeyDecoder split;
    split.set_eight_bit_meta(eight_bit_meta);
    std::vector<pc::InputEvent> from_split;
    for (size_t at = 0; at < bytes.size(); at += read_size) {
        split.feed(bytes.substr(at, read_size));
        take_all(split, from_split);
    }
    split.flush();
    take_all(split, from_split);
    if (split.pending()) std::abort();

    if (from_split != from_whole) std::abort();
    // Every event takes at least one byte of its own.
    if (from_whole.size() > bytes.size()) std::abort();
    if (whole.eight_bit_meta() != split.eight_bit_meta()) std::abort();
    return 0;
}
