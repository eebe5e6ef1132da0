/*
 * Turns the bytes of printer lists and printer definitions into plain structs, throwing
 * std::runtime_error at the first thing that does not fit. A list is cut into equal records by
 * offset. A definition is walked front to back with a cursor, so the calls on it must follow the
 * layout: magic, control strings, a count byte, then a fixed name field and a terminated string
 * per font. Both paths put their name fields through the same padding check.
 */
#include "tests/data/printer_definition_reader.h"

#include <stdexcept>


namespace data_test {

namespace {

// A NUL-terminated name inside a fixed field that is NUL after the name.
std::string field_name(const std::string& field) {
    const size_t nul = field.find('\0');
    if (nul == std::string::npos) throw std::runtime_error("field without a terminator");
    // The search starts at the terminator itself, so NULs alone may follow it: "AB\0\0" gives
    // "AB", while "AB\0C" throws.
    if (field.find_first_not_of('\0', nul) != std::string::npos) throw std::runtime_error("bytes after a terminator");
    return field.substr(0, nul);
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    std::string take(size_t count) {
        if (at_ + count > bytes_.size()) throw std::runtime_error("definition ends early");
        const std::string part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }

    std::string string() {
        const size_t nul = bytes_.find('\0', at_);
        if (nul == std::string::npos) throw std::runtime_error("string without a terminator");
        const std::string text = bytes_.substr(at_, nul - at_);
        // Steps over the terminator too. An empty string therefore still moves the cursor by one,
        // and the cursor ends at most at the size of the input.
        at_ = nul + 1;
        return text;
    }

    bool done() const { return at_ == bytes_.size(); }

private:
    // A reference, not a copy: the bytes must outlive the reader.
    const std::string& bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<ListRecord> read_printer_list(const std::string& bytes) {
    using namespace printer_files;
    // Empty input passes this check and gives an empty list.
    if (bytes.size() % list_record_size != 0) throw std::runtime_error("list is not whole records");
    std::vector<ListRecord> records;
    for (size_t at = 0; at < bytes.size(); at += list_record_size)
        records.push_back({field_name(bytes.substr(at, definition_name_field)),
                           field_name(bytes.substr(at + definition_name_field, printer_name_field))});
    return records;
}

Definition read_definition(const std::string& bytes) {
    Reader in(bytes);
    if (in.take(printer_files::magic.size()) != printer_files::magic) throw std::runtime_error("wrong magic");
    Definition definition;
    for (auto& control : definition.control) control = in.string();
    // Without the cast, a count of 128 or more would turn negative where char is signed.
    const auto count = static_cast<unsigned char>(in.take(1)[0]);
    for (unsigned n = 0; n < count; ++n) {
        DefinitionFont font;
        font.name = field_name(in.take(printer_files::font_name_field));
        font.control = in.string();
        definition.fonts.push_back(std::move(font));
    }
    if (!in.done()) throw std::runtime_error("bytes after the last font");
    return definition;
}

}  // namespace data_test
