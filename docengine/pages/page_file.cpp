#include "docengine/pages/page_file.h"

#include "common/files.h"

#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

void report_unwritable(Logger& logger, const std::string& path) { logger.error("Error: Cannot write to output file " + path); }

}  // namespace

bool open_page_file(Logger& logger, std::ofstream& file, const std::string& path) {
    file.open(path, std::ios::out | std::ios::trunc);
    if (file.is_open()) return true;
    report_unwritable(logger, path);
    return false;
}

bool close_page_file(Logger& logger, std::ofstream& file, const std::string& path) {
    file.close();
    if (!file.fail()) return true;
    report_unwritable(logger, path);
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

bool write_json_document(const std::string& output_dir, const std::string& file_name, const ordered_json& document) {
    std::error_code ec;
    fs::create_directories(output_dir, ec);
    if (ec) return false;
    std::string text = document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    return write_text_file(fs::path(output_dir) / file_name, text);
}

}  // namespace Quillmark
