// The template engine of the site's pages: an Environment parses templates and renders them with
// JSON data. See site/template/README.md for the syntax.
//
// This is a library API that throws: parse, parse_template and render report every problem as a
// Quillmark::Templates::Error (a std::runtime_error) whose message names the file, line and column;
// a file that cannot be read gives exactly "failed accessing file at '<path>'". Callers catch it and
// turn it into their own log line; nothing else in the program sees an exception from here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "site/template/error.h"
#include "site/template/parser.h"

namespace Quillmark::Templates {

struct Tree;

// A parsed template; cheap to copy. A default-constructed one is the empty template.
class Template {
public:
    Template() = default;
    bool empty() const { return !tree_; }

private:
    friend class Environment;
    explicit Template(std::shared_ptr<const Tree> tree) : tree_(std::move(tree)) {}
    std::shared_ptr<const Tree> tree_;
};

// Gives the parsed template for an include statement's name; `folder` is the folder of the
// template that holds the statement (the base folder for a template parsed from text).
using IncludeCallback = std::function<Template(const std::filesystem::path& folder, const std::string& name)>;

class Environment {
public:
    // Relative paths given to parse_template, and includes of templates parsed from text, are
    // looked for in the base folder (the current folder when it is empty).
    explicit Environment(std::filesystem::path base_folder = {});
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // On (the default): an include is first looked for as a file beside the including template.
    void set_search_included_templates_in_files(bool search) { search_files_ = search; }
    // Asked for every include name not found otherwise; may call parse_template itself.
    void set_include_callback(IncludeCallback callback) { include_callback_ = std::move(callback); }
    // A function templates may call with exactly argument_count arguments; it takes precedence over
    // a built-in function of the same name. Must be added before the templates that call it are parsed.
    void add_callback(const std::string& name, std::size_t argument_count, Callback callback);
    // Makes name resolve to tmpl in later includes.
    void include_template(const std::string& name, const Template& tmpl);

    // Includes are resolved while parsing, each name once for the environment's life.
    Template parse(std::string_view text);
    Template parse_template(const std::filesystem::path& path);
    std::string render(const Template& tmpl, const nlohmann::json& data) const;
    std::string render(std::string_view text, const nlohmann::json& data) { return render(parse(text), data); }

private:
    std::shared_ptr<const Tree> parse_source(std::string source, std::string name, std::filesystem::path folder);
    std::shared_ptr<const Tree> resolve_include(const Tree& including, const std::string& name, std::size_t offset);

    std::filesystem::path base_folder_;
    bool search_files_ = true;
    IncludeCallback include_callback_;
    CallbackTable callbacks_;
    std::map<std::string, std::shared_ptr<const Tree>> includes_;  // resolved include names
    std::vector<std::string> resolving_;  // include names being parsed, outermost first
};

}  // namespace Quillmark::Templates
