// Prints the comments of a GIF or JPEG file as other programs see them, through
// the GIF library and the JPEG library, so end-to-end tests can check what Pictra
// wrote with readers that are not its own. One comment a line, its bytes as they
// are; exit status 1 when the file cannot be read.
#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

int print_gif_comments(const char* path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (!gif) return 1;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return 1;
    }
    auto print_blocks = [](int count, const ExtensionBlock* blocks) {
        std::string comment;
        bool in_comment = false;
        for (int i = 0; i < count; ++i) {
            const ExtensionBlock& b = blocks[i];
            if (b.Function == COMMENT_EXT_FUNC_CODE) {
                if (in_comment) std::printf("%s\n", comment.c_str());
                comment.assign(reinterpret_cast<const char*>(b.Bytes), static_cast<size_t>(b.ByteCount));
                in_comment = true;
            } else if (b.Function == CONTINUE_EXT_FUNC_CODE && in_comment) {
                comment.append(reinterpret_cast<const char*>(b.Bytes), static_cast<size_t>(b.ByteCount));
            } else {
                if (in_comment) std::printf("%s\n", comment.c_str());
                in_comment = false;
            }
        }
        if (in_comment) std::printf("%s\n", comment.c_str());
    };
    for (int i = 0; i < gif->ImageCount; ++i)
        print_blocks(gif->SavedImages[i].ExtensionBlockCount, gif->SavedImages[i].ExtensionBlocks);
    print_blocks(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    DGifCloseFile(gif, &error);
    return 0;
}

int print_jpeg_comments(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 1;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_COM)
            std::printf("%.*s\n", static_cast<int>(m->data_length), reinterpret_cast<const char*>(m->data));
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_comments PICTURE\n");
        return 2;
    }
    std::string path = argv[1];
    bool jpeg = path.size() > 4 && (strcasecmp(path.c_str() + path.size() - 4, ".jpg") == 0 ||
                                    strcasecmp(path.c_str() + path.size() - 5, ".jpeg") == 0);
    return jpeg ? print_jpeg_comments(argv[1]) : print_gif_comments(argv[1]);
}
