#include "docengine/pages/page_file.h"

#include "common/files.h"

#include <cerrno>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

OutputWriteFault& write_fault() {
    static OutputWriteFault fault;
    return fault;
}

bool write_faulted(const std::string& path) { return write_fault() && write_fault()(path); }

// The cause as the system tells it (a full disk: no space left on the device).
void report_unwritable(Logger& logger, const std::string& path, int cause) {
    logger.error("Error: Cannot write to output file " + path + ": " +
                 (cause ? std::generic_category().message(cause) : "the file was not written whole"));
}

}  // namespace

// A link in a page's place could point anywhere outside the output; it is never written through.
static bool refuse_link(Logger& logger, const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return false;
    logger.error("Error: Cannot write to output file " + path +
                 ": it is a symbolic link, which is never written through");
    return true;
}

bool open_page_file(Logger& logger, std::ofstream& file, const std::string& path) {
    if (refuse_link(logger, path)) return false;
    file.open(path, std::ios::out | std::ios::trunc);
    if (file.is_open()) {
        if (write_faulted(path)) file.setstate(std::ios::badbit);  // nothing reaches the file, as on a full disk
        return true;
    }
    report_unwritable(logger, path, errno);
    return false;
}

bool close_page_file(Logger& logger, std::ofstream& file, const std::string& path) {
    file.close();
    if (!file.fail()) return true;
    // A failed write sets errno and a stream in error makes no further calls, so it still tells the cause.
    report_unwritable(logger, path, write_faulted(path) ? ENOSPC : errno);
    return false;
}

bool read_whole_file(const std::string& path, std::string& out) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The file buffer throws on a read error (EISDIR, EIO) even without an exception mask.
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
        out = std::move(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string cannot_write(const fs::path& path, const std::error_code& cause) {
    return "Cannot write " + path.string() + (cause ? ": " + cause.message() : "");
}

void set_output_write_fault(OutputWriteFault fault) { write_fault() = std::move(fault); }

bool write_output_file(const fs::path& path, const std::string& text, std::error_code* error) {
    if (write_faulted(path.string())) {
        write_text_file(path, "");
        if (error) *error = std::make_error_code(std::errc::no_space_on_device);
        return false;
    }
    return write_text_file(path, text, error);
}

bool write_json_document(const std::string& output_dir, const std::string& file_name, const ordered_json& document,
                         std::error_code* error) {
    std::error_code ec;
    fs::create_directories(output_dir, ec);
    if (ec) {
        if (error) *error = ec;
        return false;
    }
    const fs::path file = fs::path(output_dir) / file_name;
    if (fs::is_symlink(fs::symlink_status(file, ec))) return false;  // never written through
    std::string text = document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    return write_output_file(file, text, error);
}

}  // namespace Quillmark
