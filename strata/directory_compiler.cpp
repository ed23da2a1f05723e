// Listing, reading, ordering and compiling the layout files of a folder, with their reports.
#include "strata/directory_compiler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <system_error>

#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/lexer.h"
#include "strata/log.h"
#include "strata/model_builder.h"
#include "strata/parser.h"
#include "strata/resolver.h"
#include "strata/tree.h"

namespace fs = std::filesystem;

namespace Strata {

namespace {

void report_file_system_error(const fs::path& path, const std::error_code& error) {
    strata_log("engine: " + path.string() + ": Failed to read files because the file system reported: " +
               error.message() + ".");
}

enum class ReadResult { Read, NotOpened, Failed };

std::FILE* open_for_reading(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"r");
#else
    return std::fopen(path.c_str(), "r");
#endif
}

// Reads the whole file. Reading goes through the C library, whose failures are return values: a file
// that opens but then fails (one linked to a device, or on a failing disk) is an error, never a throw.
ReadResult read_whole_file(const fs::path& path, std::string& text, std::error_code& error) {
    text.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_for_reading(path), &std::fclose);
    if (!file) return ReadResult::NotOpened;
    char buffer[1 << 16];
    errno = 0;
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get())) text.append(buffer, count);
    if (std::ferror(file.get())) {
        error = std::error_code(errno ? errno : EIO, std::generic_category());
        text.clear();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

void report_unopened_file(const fs::path& path) { strata_log("read_file: Could not read file: " + path.string()); }

bool is_separator(char c) { return c == '/' || c == fs::path::preferred_separator; }

// The next character to compare, with a run of separators read as one value below every byte.
int next_path_char(const std::string& text, std::size_t& at) {
    if (!is_separator(text[at])) return static_cast<unsigned char>(text[at++]);
    while (at < text.size() && is_separator(text[at])) ++at;
    return -1;
}

bool is_layout_file_name(const fs::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name.front() != '_' && path.extension() == ".sta";
}

// An unopened file counts as empty; one that fails while being read is reported and left out.
void add_layout_file(const fs::path& path, std::vector<LayoutFile>& files) {
    LayoutFile file{path, {}};
    std::error_code error;
    switch (read_whole_file(path, file.text, error)) {
    case ReadResult::Read: break;
    case ReadResult::NotOpened: report_unopened_file(path); break;
    case ReadResult::Failed: report_file_system_error(path, error); return;
    }
    files.push_back(std::move(file));
}

void list_into(const fs::path& folder, std::vector<LayoutFile>& files, std::set<fs::path>& visited) {
    // A folder reached again, say through a link to one of its ancestors, is not listed twice.
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    if (error) {
        report_file_system_error(folder, error);
        return;
    }
    if (!visited.insert(canonical).second) return;

    fs::directory_iterator it(folder, error);
    if (error) {
        report_file_system_error(folder, error);
        return;
    }
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::path& path = it->path();
        std::error_code status_error;
        fs::file_status status = fs::status(path, status_error);
        if (status_error) {
            // A link that leads nowhere is just not a layout file.
            if (status.type() != fs::file_type::not_found) report_file_system_error(path, status_error);
            continue;
        }
        if (fs::is_directory(status))
            list_into(path, files, visited);
        else if (fs::is_regular_file(status) && is_layout_file_name(path))
            add_layout_file(path, files);
    }
    if (error) report_file_system_error(folder, error);
}

void report_failed_file(const std::string& path, const Lexer& lexer, const Parser& parser) {
    strata_log("engine: " + path + ": Failed to load file.");
    for (const Diagnostic& d : lexer.diagnostics())
        strata_log("lexer: " + path + ":" + std::to_string(d.line) + ": " + d.message);
    // The parser's messages mostly follow from the lexer's, so they are shown only without those.
    if (!lexer.diagnostics().empty()) return;
    for (const Diagnostic& d : parser.diagnostics())
        strata_log("parser: " + path + ":" + std::to_string(d.line) + ": " + d.message);
}

}  // namespace

bool layout_path_less(const fs::path& a, const fs::path& b) {
    const std::string& x = a.native();
    const std::string& y = b.native();
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        int cx = next_path_char(x, i);
        int cy = next_path_char(y, j);
        if (cx != cy) return cx < cy;
    }
    return i >= x.size() && j < y.size();
}

std::string read_file(const fs::path& path) {
    std::string text;
    std::error_code error;
    switch (read_whole_file(path, text, error)) {
    case ReadResult::Read: break;
    case ReadResult::NotOpened: report_unopened_file(path); break;
    case ReadResult::Failed: report_file_system_error(path, error); break;
    }
    return text;
}

std::vector<LayoutFile> list_layout_files(const fs::path& folder) {
    std::vector<LayoutFile> files;
    std::error_code error;
    fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found || (!error && !fs::is_directory(status))) {
        strata_log("engine: " + folder.string() +
                   ": Failed to read files because no directory was found at the given path.");
        return files;
    }
    if (error) {
        report_file_system_error(folder, error);
        return files;
    }
    std::set<fs::path> visited;
    list_into(folder, files, visited);
    return files;
}

void compile_directory(LayoutDocument& document, const fs::path& folder, const std::string& target_name) {
    if (!document.root_layer()) create_root_layer(document);
    SLayer* root = document.root_layer();

    std::vector<LayoutFile> files = list_layout_files(folder);
    std::stable_sort(files.begin(), files.end(),
                     [](const LayoutFile& a, const LayoutFile& b) { return layout_path_less(a.path, b.path); });

    SLayer* target = root;
    if (!target_name.empty() && !files.empty()) {
        target = find_layer_by_path(root, target_name);
        if (!target) target = root->add_layer(target_name);
    }

    ModelBuilder builder(target);
    for (const LayoutFile& file : files) {
        Lexer lexer(file.text);
        Parser parser(lexer.tokenize());
        LayerNode tree = parser.parse_file();
        if (lexer.diagnostics().empty() && parser.diagnostics().empty())
            builder.build_file(tree);
        else
            report_failed_file(file.path.string(), lexer, parser);
    }

    resolve_base_references(target);
    InheritanceBudget budget;
    for (SLayer* child : layer_children(target)) child->resolve(budget);
}

}  // namespace Strata
