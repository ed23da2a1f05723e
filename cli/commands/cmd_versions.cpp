// `versions <config_file> [--porcelain]`: lists a project's versions; reads only.
#include "cli/commands/command_support.h"
#include "cli/commands/commands.h"
#include "common/config_files.h"
#include "common/git_runner.h"
#include "common/logger.h"
#include "common/version_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Fills up to the width and never cuts: "2.1" at width 10 gets seven spaces. The size test also
// keeps the unsigned subtraction from wrapping round for longer text.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The header and the rows share these widths, which is what lines the columns up. The last cell
// isn't padded, and a cell that is too long pushes the rest of its own row to the right.
void print_row(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
               const std::string& e, const std::string& f) {
    std::cout << pad(a, 10) << ' ' << pad(b, 12) << ' ' << pad(c, 20) << ' ' << pad(d, 10) << ' ' << pad(e, 9) << ' '
              << f << '\n';
}

}  // namespace

bool cmd_versions(const std::vector<std::string>& args) {
    const CommandArgs parsed = split_args(args, {"--porcelain"});
    if (parsed.positional.size() != 1)
        return usage_error("Error: 'versions' requires 1 argument", "Usage: quillmark versions <config_file> [--porcelain]");
    const bool porcelain = parsed.has("--porcelain");
    const auto sink = porcelain ? porcelain_sink : console_sink;
    const std::string path = parsed.at(0);

    std::string error;
    PathState state = path_state(path, &error);
    if (state == PathState::Unknown) {
        sink("Error: Cannot access " + path + ": " + error, Logger::Level::Error);
        return false;
    }
    json config;
    std::string detail;
    // A missing file is not read at all; CannotOpen merely fills the variable, since the next test
    // refuses a missing path before `read` is reported.
    const ConfigRead read = state == PathState::Missing ? ConfigRead::CannotOpen : read_config_file(path, config, &detail);
    const bool object = read == ConfigRead::Ok || read == ConfigRead::FormatRefused;
    // A missing file gets the same answer as a file of another kind, unlike in cmd_build, which
    // has a message of its own for it.
    if (state == PathState::Missing || classify_config(path, object ? &config : nullptr) != ConfigKind::Project) {
        sink("Error: " + path + " isn't a project configuration.", Logger::Level::Error);
        return false;
    }
    if (read != ConfigRead::Ok) {
        sink("Error: " + config_read_message(path, read, detail), Logger::Level::Error);
        return false;
    }

    const fs::path absolute = full_path(path);
    GitRunner git;
    std::vector<GitTag> tags;
    int skipped = 0;
    std::string list_error;
    const bool listed = git.list_tags(resolve_source_root(absolute, config).string(), tags, &skipped, &list_error);
    // A git failure doesn't end the command. Clearing drops any part of the list already filled
    // in, and the catalogue then shows what the built versions alone provide.
    if (!listed) tags.clear();

    const std::vector<std::string> excluded = read_versions_excluded(config);
    const std::vector<BuiltVersion> built = scan_built_versions(absolute.parent_path());
    const std::vector<VersionRecord> catalogue = build_version_catalogue(tags, excluded, built);
    // Taken from what is built and not excluded, so a newer tag that hasn't been built yet is not
    // the latest.
    const std::string latest = latest_published_version(published_versions(built, excluded)).label;
    const std::vector<std::string> supported = read_versions_supported(config);

    if (!porcelain) print_banner();
    // Held back until after the banner. Porcelain readers get the bare text without the "Warning:
    // " prefix, and the command still succeeds.
    if (!listed) sink(porcelain ? list_error : "Warning: " + list_error, Logger::Level::Error);
    if (listed && skipped != 0)
        sink("Ignored " + std::to_string(skipped) + " non-version ref(s)", Logger::Level::Detail);

    auto supported_word = [&](const std::string& label, const char* yes, const char* no) -> std::string {
        // Being the latest outranks the supported list, so porcelain readers must expect three
        // values in this column: latest, 1 or 0.
        if (label == latest) return "latest";
        return std::find(supported.begin(), supported.end(), label) != supported.end() ? yes : no;
    };
    if (porcelain) {
        for (const auto& r : catalogue) {
            // Seven tab-separated fields follow a fixed order, and an empty one keeps its tab, so
            // the fields after it don't move. An included, supported version ends in 1 and 1.
            std::cout << "R\t" << r.label << '\t' << r.tag << '\t' << r.release_date << '\t'
                      << version_status_word(r.status) << '\t' << (r.included ? "1" : "0") << '\t'
                      << supported_word(r.label, "1", "0") << '\n';
        }
        std::cout.flush();
        return true;
    }
    // Only the table form says this; porcelain output simply has no R lines.
    if (catalogue.empty()) {
        std::cout << "No versions: no X.Y.Z tags and no built output." << '\n';
        return true;
    }
    print_row("Version", "Tag", "Released", "Status", "Included", "Supported");
    for (const auto& r : catalogue)
        print_row(r.label, r.tag, r.release_date, version_status_word(r.status), r.included ? "yes" : "no",
                  supported_word(r.label, "yes", "no"));
    return true;
}

}  // namespace Quillmark
