// Writes the fuzzer's seed corpus: write_gif_seeds DIRECTORY
#include <fstream>
#include <iostream>
#include <string>

#include "tests/viewer/gif_corpus.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_gif_seeds DIRECTORY\n";
        return 1;
    }
    for (const gif_test::CorpusItem& item : gif_test::seed_corpus()) {
        const std::vector<uint8_t> bytes = gif_test::build_gif(item.file);
        std::ofstream out(std::string(argv[1]) + "/" + item.name + ".gif", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file that could not be opened leaves the stream failed, so this one test also catches
        // a missing DIRECTORY, which main does not create. Seeds written before the failure stay
        // there.
        if (!out) return 1;
    }
    return 0;
}
