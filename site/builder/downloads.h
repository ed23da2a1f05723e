// Download folders and the update manifest: the generated-folder sentinel, digests, addresses and sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Quillmark {

// A generated folder that a build may delete or write carries this file; one without it is left alone.
inline constexpr const char* GENERATED_SENTINEL = ".quillmark-generated";

// SHA-256 of the file's bytes as 64 lower-case hex digits, read in 64 KiB blocks; the empty text when the
// file cannot be opened or a read fails part-way.
std::string sha256_file(const std::filesystem::path& path);

// The path (a site path or an address) made absolute against the site's base address; "http://" and
// "https://" addresses and an empty path stay as they are.
std::string absolute_url(const std::string& base, const std::string& path);

// A size for people: "512 bytes", "2 KB", "1.0 MB", "1.0 GB".
std::string format_file_size(std::uint64_t bytes);

}  // namespace Quillmark
