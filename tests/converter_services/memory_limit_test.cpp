// The default memory limit of a conversion, which keeps a picture that declares
// gigabytes of pixels from taking the machine's memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "convert/common/library_object.h"
#include "convert/common/memory_limit.h"

namespace {

struct Compressor {
    jpeg_error_mgr err{};
    jpeg_compress_struct cinfo{};
    Compressor() {
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo); }
    j_common_ptr common() { return reinterpret_cast<j_common_ptr>(&cinfo); }
};

TEST(MemoryLimit, ModestUnlessTheLibraryHasALimit) {
    unsetenv("JPEGMEM");
    {
        Compressor c;
        ASSERT_EQ(c.cinfo.mem->max_memory_to_use, 0) << "the library has a limit of its own";
        convert::limit_memory_by_default(c.common());
        // What -maxmemory 256m gives, whatever the machine holds.
        EXPECT_EQ(c.cinfo.mem->max_memory_to_use, 256000000L);
    }
    // The library's own setting, from the environment, stands.
    setenv("JPEGMEM", "5m", 1);
    {
        Compressor c;
        const long given = c.cinfo.mem->max_memory_to_use;
        convert::limit_memory_by_default(c.common());
        EXPECT_EQ(c.cinfo.mem->max_memory_to_use, given);
        EXPECT_GT(given, 0);
    }
    unsetenv("JPEGMEM");
}

}  // namespace
