// Opening, closing and whole-file writing of the engine's output files.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <fstream>
#include <string>

namespace Quillmark {

// Creates or truncates the page; when it cannot, logs an Error (so --strict counts it) and gives false.
bool open_page_file(Logger& logger, std::ofstream& file, const std::string& path);
// Closes the page; a write that failed on the way (a full disk) is reported like a failed open.
bool close_page_file(Logger& logger, std::ofstream& file, const std::string& path);

// The whole file as bytes; false when it cannot be opened or read (a folder cannot be read either).
bool read_whole_file(const std::string& path, std::string& out);

// Creates the folder with its parents and writes the document with two-space indentation and a newline.
// Bytes that are not UTF-8 (file names from the disk) are replaced rather than failing the whole file.
bool write_json_document(const std::string& output_dir, const std::string& file_name, const ordered_json& document);

}  // namespace Quillmark
