#include "shell/file_rebuild.h"

#include <cerrno>
#include <utility>

#include "shell/file_error_notice.h"
#include "uilib/message_format.h"

std::string directory_of(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

FileRebuild::FileRebuild(std::string target) : target_(std::move(target)) {
    std::string directory = directory_of(target_);
    temporary_ = directory + pc::dos::temporary_name(directory);
    out_ = pc::dos::File::open(temporary_, "wb");
    created_ = out_.is_open();
    if (!created_) error_ = out_.error() != 0 ? out_.error() : EIO;
}

FileRebuild::~FileRebuild() {
    if (committed_ || !created_) return;
    out_.close();
    pc::dos::remove_file(temporary_);
}

bool FileRebuild::write(std::span<const uint8_t> bytes) {
    if (error_ != 0) return false;
    if (out_.write(bytes) == bytes.size()) return true;
    error_ = out_.error() != 0 ? out_.error() : EIO;
    return false;
}

void FileRebuild::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool FileRebuild::commit() {
    if (error_ != 0 || !out_.is_open()) {
        fail(EIO);
        return false;
    }
    if (!out_.close()) {
        error_ = out_.error() != 0 ? out_.error() : EIO;
        return false;
    }
    if (int e = pc::dos::replace_file(temporary_, target_); e != 0) {
        error_ = e;
        return false;
    }
    committed_ = true;
    return true;
}

void failed_rebuild_notice(const FileRebuild& rebuild, std::string_view shown_name) {
    file_error_notice(format_text("Error writing %s", {std::string(shown_name)}), rebuild.error());
}
