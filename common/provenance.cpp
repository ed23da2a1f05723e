/*
 * Writes, deletes and reads the small JSON record kept in a version folder. Writer and reader keep
 * the same rule: a record counts only when it has a tag or is marked as a preview. Failures come
 * back as false with a message when the caller passed an error string, and local_date supplies the
 * build date when none is given.
 */
#include "common/provenance.h"

#include "common/config_files.h"
#include "common/files.h"
#include "common/json_io.h"

#include <ctime>

namespace Quillmark {

std::string local_date(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    // strftime returns 0 when the result does not fit the 64 bytes, which gives an empty string
    // here.
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

bool write_provenance(const std::filesystem::path& folder, const BuildProvenance& provenance, std::string* error) {
    if (provenance.tag.empty() && !provenance.preview) {
        if (error) *error = "Provenance without a tag vouches for nothing.";
        return false;
    }
    json doc = json::object();
    doc["format"] = 1;
    // Preview wins: when both are set, the tag is left out of the file and a later read gives an
    // empty tag.
    if (provenance.preview)
        doc["preview"] = true;
    else
        doc["tag"] = provenance.tag;
    if (!provenance.commit.empty()) doc["commit"] = provenance.commit;
    doc["built"] = provenance.built.empty() ? local_date("%Y-%m-%d") : provenance.built;
    if (!provenance.release_date.empty()) doc["release_date"] = provenance.release_date;

    const std::filesystem::path file = folder / PROVENANCE_FILE_NAME;
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (!write_text_file(file, text)) {
        // A part-written file vouches for nothing; it is not left for a reader to puzzle over.
        std::error_code ec;
        // symlink_status looks at the entry itself, so a link or a folder under this name is left
        // alone and only a regular file is removed.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) std::filesystem::remove(file, ec);
        if (error) *error = "Cannot write " + file.string();
        return false;
    }
    return true;
}

bool remove_provenance(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path file = folder / PROVENANCE_FILE_NAME;
    std::error_code ec;
    // Removing a file that does not exist sets no error, so a folder without a record counts as
    // success.
    std::filesystem::remove(file, ec);
    if (!ec) return true;
    if (error) *error = "Cannot remove " + file.string() + ": " + ec.message();
    return false;
}

bool read_provenance(const std::filesystem::path& folder, BuildProvenance& provenance, std::string* error) {
    const std::filesystem::path file = folder / PROVENANCE_FILE_NAME;
    json doc;
    std::string detail;
    std::string message;
    // Each failing outcome fills message and Ok leaves it empty, so the test after the switch
    // tells them apart. On that failure the caller's provenance has not been touched.
    switch (read_config_file(file, doc, &detail)) {
    case ConfigRead::CannotOpen:
        message = "No .quillmark-built in " + folder.string();
        break;
    case ConfigRead::Invalid:
        message = "Invalid JSON in " + file.string() + ": " + detail;
        break;
    case ConfigRead::TooDeep:
        message = detail;
        break;
    case ConfigRead::FormatRefused:
        message = file.string() + " " + detail;
        break;
    case ConfigRead::NotObject:
        message = "Invalid JSON in " + file.string() + ": not a JSON object";
        break;
    case ConfigRead::Ok:
        break;
    }
    if (!message.empty()) {
        if (error) *error = message;
        return false;
    }
    // Members of another type count as missing.
    provenance.tag = string_member(doc, "tag");
    provenance.commit = string_member(doc, "commit");
    provenance.built = string_member(doc, "built");
    provenance.release_date = string_member(doc, "release_date");
    provenance.preview = bool_member(doc, "preview");
    // The fields are assigned before this test, so a record with neither tag nor preview returns
    // false yet has already overwritten the caller's values.
    if (!provenance.tag.empty() || provenance.preview) return true;
    if (error) *error = file.string() + " records no tag";
    return false;
}

}  // namespace Quillmark
