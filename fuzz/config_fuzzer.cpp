// Fuzzes the JSON configuration readers the way the programs reach them: the first byte picks the reader,
// the rest is written as the file it reads (a site configuration and the project configuration it lists
// at lib/, or a project configuration and its build manifest, are split at the first form feed). Each
// reader's values are then used the way the next step uses them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "common/build_manifest.h"
#include "common/config_files.h"
#include "common/logger.h"
#include "common/provenance.h"
#include "docengine/engine/legacy_config.h"
#include "docengine/engine/project_loader.h"
#include "site/builder/site_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;

const fs::path& work_dir() {
    static const fs::path dir = [] {
        // Memory-backed when the machine has it: every input is written as a file.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path path = base / ("quillmark-config-fuzz-" + std::to_string(getpid()));
        fs::create_directories(path / "site/lib");
        return path;
    }();
    return dir;
}

void put(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void quiet(Logger& logger) {
    logger.set_sink([](const std::string&, Logger::Level) {});
}

void site_config(std::string_view text) {
    const std::size_t cut = text.find('\f');
    const fs::path config = work_dir() / "site/.quillmark-site";
    put(config, text.substr(0, cut));
    put(work_dir() / "site/lib/.quillmark-project",
        cut == std::string_view::npos ? std::string_view("{\"slug\": \"lib\"}") : text.substr(cut + 1));
    SiteBuilder builder;
    quiet(builder.logger());
    if (builder.load(config.string())) (void)builder.template_data();
}

void project_config(std::string_view text) {
    const std::size_t cut = text.find('\f');
    const fs::path config = work_dir() / "site/lib/.quillmark-project";
    put(config, text.substr(0, cut));
    put(work_dir() / "site/lib/.quillmark", cut == std::string_view::npos ? std::string_view("{}") : text.substr(cut + 1));
    Logger logger;
    quiet(logger);
    ProjectConfig loaded;
    (void)classify_config(config.string());
    json root;
    if (read_json_config(config.string(), root, nullptr)) (void)resolve_source_root(config, root);
    (void)load_project_config(logger, config.string(), "2.1", (work_dir() / "site/lib").string(), loaded);
}

void legacy_config(std::string_view text) {
    const fs::path config = work_dir() / "legacy.json";
    put(config, text);
    Logger logger;
    quiet(logger);
    ProjectConfig loaded;
    load_legacy_config(logger, config.string(), loaded);
}

void manifest(std::string_view text) {
    const fs::path path = work_dir() / "site/lib/.quillmark";
    put(path, text);
    json out;
    if (!load_source_manifest(path.string(), out, nullptr) || !out.is_object()) return;
    std::vector<std::string> strings;
    if (const json* build = object_member(out, "build")) {
        read_string_array(*build, "includes", strings);
        if (auto groups = build->find("api_groups"); groups != build->end())
            (void)read_api_groups(*groups, [](const std::string& value) { return resolve_against_source_root("/src", value); });
    }
}

void provenance(std::string_view text) {
    put(work_dir() / PROVENANCE_FILE_NAME, text);
    BuildProvenance record;
    (void)read_provenance(work_dir(), record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: site_config(text); break;
    case 1: project_config(text); break;
    case 2: legacy_config(text); break;
    case 3: manifest(text); break;
    default: provenance(text); break;
    }
    return 0;
}
