// The GIF library's side of start_cost_bench: a process that only decodes one
// file and ends, exit status 0 when the file held one image.
#include <gif_lib.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(argv[1], &error);
    if (!gif) return 1;
    const bool read = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1;
    DGifCloseFile(gif, &error);
    return read ? 0 : 1;
}
