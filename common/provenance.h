// The provenance file (.quillmark-built) that vouches for what a version folder holds.
#pragma once

#include <filesystem>
#include <string>

namespace Quillmark {

inline constexpr const char* PROVENANCE_FILE_NAME = ".quillmark-built";

struct BuildProvenance {
    std::string tag;
    std::string commit;
    std::string built;
    std::string release_date;
    bool preview = false;
};

bool write_provenance(const std::filesystem::path& folder, const BuildProvenance& provenance, std::string* error = nullptr);
// Deletes the folder's provenance file, so that a build which stops part-way leaves a folder that nothing
// vouches for. True when no file is left (none was there is fine); false with the reason otherwise.
bool remove_provenance(const std::filesystem::path& folder, std::string* error = nullptr);
bool read_provenance(const std::filesystem::path& folder, BuildProvenance& provenance, std::string* error = nullptr);

// Today's local date in the given strftime form.
std::string local_date(const char* format);

}  // namespace Quillmark
