// Loading a fresh application model: framework widgets and mounts, application layouts, theme files.
#include "lumora/core/vapp.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "strata/layer.h"

namespace Lumora {

namespace {

namespace fs = std::filesystem;

// The ".json" files directly in the folder, in byte-wise order of their names, so that which of two
// same-key themes wins does not depend on how the file system happens to list them.
std::vector<fs::path> theme_files(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return files;
    fs::directory_iterator it(folder, error);
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        if (it->path().extension() == ".json" && !it->is_directory(kind_error)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
    return files;
}

bool read_whole_file(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool VApp::load(const std::string& themes_folder, const std::string& styles_folder, const std::string& theme_key,
                const std::vector<std::string>& extra_layout_folders) {
    compile_directory(styles_folder + "/widgets", "Lumora");
    compile_directory(styles_folder + "/mounts", "");
    for (const std::string& folder : extra_layout_folders) compile_directory(folder, "");
    root_layer()->resolve_tree();

    for (const fs::path& file : theme_files(themes_folder)) {
        std::string text;
        ThemeData theme;
        if (read_whole_file(file, text) && parse_theme_json(text, theme)) themes_[theme.key()] = std::move(theme);
    }

    auto chosen = themes_.find(theme_key);
    if (chosen == themes_.end()) chosen = themes_.begin();
    if (chosen == themes_.end()) return false;
    apply_theme(chosen->second);
    set_active_theme_name(chosen->first);
    return true;
}

}  // namespace Lumora
