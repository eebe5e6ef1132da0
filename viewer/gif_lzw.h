#pragma once
// The viewer's decoding of one image's data with the format's LZW decoder:
// from the minimum-code-size byte to the end code, every pixel into the row
// writer, then the rest of the data passed over up to its terminator. Once the
// row writer has drawn the last row that can be seen, the rest is passed over
// undecoded.
//
// Streams that are not well formed end the image instead of decoding
// garbage: any fault of the stream stops it (a code above the next free slot,
// a code after a clear code that is not a pixel value, the end code or the end
// of the data while pixels are still wanted). A stream whose first code is not
// a clear code starts as though one came first. Minimum code sizes above 8
// cannot give palette indices: such an image's data is passed over.
#include "formats/gif/lzw_decoder.h"
#include "viewer/gif_decoder.h"

namespace lumarex {

class GifLzwDecoder {
public:
    static constexpr int largest_minimum_code_size = 8;

    GifLzwDecoder() { decoder_.use_tables(tables_.tables()); }
    GifLzwDecoder(const GifLzwDecoder&) = delete;
    GifLzwDecoder& operator=(const GifLzwDecoder&) = delete;

    void decode_image_data(GifInputBuffer& input, GifRowWriter& rows);

private:
    formats::gif::LzwTableStorage tables_;
    formats::gif::LzwDecoder decoder_;
};

}  // namespace lumarex
