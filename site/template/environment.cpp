// The environment: include resolution with its cache, cycle and depth checks, file reading,
// registered functions, and the entry points of parsing and rendering.
#include "site/template/environment.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "site/template/renderer.h"
#include "site/template/tree.h"

namespace Quillmark::Templates {

namespace fs = std::filesystem;

// Turns template text and files into shared parsed trees and renders them with data. Both parse
// methods end in parse_source, which gives the parser a hook back into resolve_include; that may
// call parse_template again, so nested includes recurse through this class. Two members steer the
// recursion: includes_ keeps finished trees by name, and resolving_ lists the names still being
// worked on, which shows cycles and excess depth.
Environment::Environment(fs::path base_folder) : base_folder_(std::move(base_folder)) {}

void Environment::add_callback(const std::string& name, std::size_t argument_count, Callback callback) {
    // Name and argument count together form the key: adding the same pair again replaces the
    // function, while another count adds an overload.
    callbacks_[name][argument_count] = std::make_shared<const Callback>(std::move(callback));
}

// An empty template stores a null tree. resolve_include treats that as a found entry and does not
// search further.
void Environment::include_template(const std::string& name, const Template& tmpl) { includes_[name] = tmpl.tree_; }

Template Environment::parse(std::string_view text) {
    return Template(parse_source(std::string(text), "(text)", base_folder_));
}

Template Environment::parse_template(const fs::path& path) {
    const fs::path file = path.is_relative() && !base_folder_.empty() ? base_folder_ / path : path;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) throw file_error(file.string());
    std::uintmax_t size = fs::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) throw file_error(file.string());
    std::string source(static_cast<std::size_t>(size), '\0');
    in.read(source.data(), static_cast<std::streamsize>(size));
    // A file that changed size while being read is read again to its end.
    source.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw file_error(file.string());
    // Reading exactly size bytes does not set eof, so an unchanged file comes through here too and
    // the iterators find nothing more. A file that shrank met its end in read and skips this step.
    if (!in.eof()) {
        source.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw file_error(file.string());
    }
    return Template(parse_source(std::move(source), file.string(), file.parent_path()));
}

std::string Environment::render(const Template& tmpl, const nlohmann::json& data) const {
    std::string out;
    // An empty template has no tree to follow and renders as an empty text.
    if (!tmpl.tree_) return out;
    out.reserve(tmpl.tree_->source.size());
    render_tree(*tmpl.tree_, data, out);
    return out;
}

std::shared_ptr<const Tree> Environment::parse_source(std::string source, std::string name, fs::path folder) {
    // Text nodes point into the source, so the tree gets its final place before parsing.
    auto tree = std::make_shared<Tree>();
    tree->source = std::move(source);
    tree->name = std::move(name);
    tree->folder = std::move(folder);
    ParseHooks hooks;
    hooks.include = [this](const Tree& including, const std::string& include_name, std::size_t offset) {
        return resolve_include(including, include_name, offset);
    };
    hooks.callbacks = &callbacks_;
    parse_tree(*tree, hooks);
    return tree;
}

std::shared_ptr<const Tree> Environment::resolve_include(const Tree& including, const std::string& name,
                                                         std::size_t offset) {
    // The key is the name as written, without the folder, so the first tree stored for a name
    // serves later includes of it from other folders too.
    auto cached = includes_.find(name);
    if (cached != includes_.end()) return cached->second;
    // If a includes b and b includes a, the chain reads "a -> b -> a". A template parsed directly
    // is not in the list, so one that includes itself is caught one round later, as "page ->
    // page".
    if (std::find(resolving_.begin(), resolving_.end(), name) != resolving_.end()) {
        std::string chain;
        for (const std::string& step : resolving_) chain += step + " -> ";
        fail_at(Error::Kind::Parse, including, offset, "include cycle: " + chain + name);
    }
    if (resolving_.size() >= MAX_INCLUDE_DEPTH) {
        fail_at(Error::Kind::Parse, including, offset,
                "includes nested deeper than " + std::to_string(MAX_INCLUDE_DEPTH) + " templates");
    }

    struct Resolving {
        std::vector<std::string>& names;
        ~Resolving() { names.pop_back(); }
    };
    resolving_.push_back(name);
    // The destructor removes the name on a throw as well; a name left behind would make the next
    // include of it look like a cycle. The guard comes after push_back, so it has an entry to
    // remove.
    Resolving guard{resolving_};

    Template resolved;
    const fs::path beside = including.folder / name;
    std::error_code error;
    if (search_files_ && (!include_callback_ || fs::is_regular_file(beside, error))) {
        resolved = parse_template(beside);
    } else if (include_callback_) {
        resolved = include_callback_(including.folder, name);
    } else {
        fail_at(Error::Kind::Parse, including, offset,
                "no template named '" + name + "' (searching files is off and no include callback is set)");
    }
    // Reached only on success: a failed include leaves no entry and is tried afresh next time.
    includes_[name] = resolved.tree_;
    return resolved.tree_;
}

}  // namespace Quillmark::Templates
