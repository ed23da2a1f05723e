// Opening, closing and whole-file writing of the engine's output files.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace Quillmark {

// Creates or truncates the page; when it cannot, logs an Error naming the cause (so --strict counts it) and
// gives false.
bool open_page_file(Logger& logger, std::ofstream& file, const std::string& path);
// Closes the page; a write that failed on the way (a full disk) is reported like a failed open.
bool close_page_file(Logger& logger, std::ofstream& file, const std::string& path);

// The whole file as bytes; false when it cannot be opened or read (a folder cannot be read either).
bool read_whole_file(const std::string& path, std::string& out);

// Creates or replaces a text file of the version (Markdown copies, JSON indexes); false when it is not
// written whole, with the cause in `error` when given.
bool write_output_file(const std::filesystem::path& path, const std::string& text, std::error_code* error = nullptr);

// Creates the folder with its parents and writes the document with two-space indentation and a newline.
// Bytes that are not UTF-8 (file names from the disk) are replaced rather than failing the whole file.
bool write_json_document(const std::string& output_dir, const std::string& file_name, const ordered_json& document,
                         std::error_code* error = nullptr);

// "Cannot write <path>", with the cause when there is one.
std::string cannot_write(const std::filesystem::path& path, const std::error_code& cause);

// Stands in for a full disk in tests: while set, every output file whose path it accepts is left empty and
// its write fails. The programs never set it.
using OutputWriteFault = std::function<bool(const std::string& path)>;
void set_output_write_fault(OutputWriteFault fault);

}  // namespace Quillmark
