// Test tool: loads styles, themes and layout folders into an application model and prints, as JSON,
// a render tree, the patches between two renders, or a parsed theme file.
//
//   lumora_probe tree    --themes DIR --styles DIR [--theme KEY] [--layouts DIR]... [--model FILE]
//   lumora_probe patches --themes DIR --styles DIR [--theme KEY] [--layouts DIR]... [--model FILE] --change FILE
//   lumora_probe theme FILE
//
// A model file is a JSON object of state to put into the model before rendering (see apply_model).
// Layout diagnostics go to standard error.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "lumora/core/vapp.h"
#include "render_json.h"
#include "strata/log.h"

namespace {

using lumoratest::ordered_json;
using nlohmann::json;

// Filled by main and then only read by run_model. An empty string means the flag was not given: an
// empty model leaves the application as loaded, while patches cannot run with an empty change. A
// repeated --layouts adds a folder in the order given; for the other flags the last value wins.
struct Options {
    std::string command;
    std::string themes, styles, theme_key, model, change;
    std::vector<std::string> layouts;
};

// Returns the exit status 2, so main can end with "return usage(...)"; a file that cannot be read
// or has the wrong shape ends with 1 instead.
int usage(const std::string& problem) {
    std::cerr << "lumora_probe: " << problem << "\n"
              << "usage: lumora_probe tree|patches --themes DIR --styles DIR [--theme KEY] [--layouts DIR]... "
                 "[--model FILE] [--change FILE]\n"
              << "       lumora_probe theme FILE\n";
    return 2;
}

// Opened as binary so that the bytes arrive without newline translation. An empty file counts as
// read and gives an empty text; when the file cannot be opened, text keeps its old value.
bool read_text(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool read_json(const std::string& path, json& out) {
    std::string text;
    if (!read_text(path, text)) {
        std::cerr << "lumora_probe: cannot read " << path << "\n";
        return false;
    }
    // With the callback null and exceptions off, malformed input comes back as a discarded value
    // instead of a throw, which matters because run_model calls this outside its try block.
    out = json::parse(text, nullptr, false);
    // An array or a plain value has to be refused here: apply_model would find none of its keys in
    // it and treat the file as an empty model without a word.
    if (out.is_discarded() || !out.is_object()) {
        std::cerr << "lumora_probe: " << path << " is not a JSON object\n";
        return false;
    }
    return true;
}

// The member, or an empty value when absent; a reference, so that iterating it never outlives it.
const json& member(const json& object, const char* key) {
    // A null value iterates as empty, both directly and through items(), so the loops in
    // apply_model need no check for a key that is absent.
    static const json none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The proxy from items() refers to the JSON value it walks, so object must outlive the loop. Given
// an array instead of an object, it yields the indexes "0", "1" and so on as keys.
auto object_items(const json& object, const char* key) { return member(object, key).items(); }

Lumora::ListEntries list_entries(const json& entries) {
    Lumora::ListEntries list;
    for (const json& entry : entries) {
        Lumora::ListEntry item;
        // An entry without an id gets an empty one. An entry that is not an object, or a field
        // that is not a string, throws a json::exception that run_model catches.
        item.id = entry.value("id", "");
        for (const auto& [key, value] : object_items(entry, "fields")) item.fields[key] = value.get<std::string>();
        list.push_back(std::move(item));
    }
    return list;
}

// Keys: root, app_states, app_states_removed, width, height, maximized, node_states {path: [state]},
// texts, sources, hrefs, data {path: text}, heights {path: number}, hidden, shown [path],
// lists {name: [{id, fields}]}, options {path: [[value, label]]}, selected {path: value},
// select_theme, editor_texts [[path, text]], events [[path, event]] (dispatched in order, last).
void apply_model(Lumora::VApp& app, const json& model) {
    // The order of the steps is fixed by this code, not by the order of keys in the file. A key
    // that is absent leaves its state alone, which lets run_model lay a change file over an
    // earlier model. A value of the wrong type throws part way through, with the steps before it
    // already applied.
    if (model.contains("root")) app.set_root(model["root"].get<std::string>());
    // States are added before others are removed, so a name found in both lists ends up off.
    for (const json& state : member(model, "app_states")) app.set_app_state(state.get<std::string>(), true);
    for (const json& state : member(model, "app_states_removed")) app.set_app_state(state.get<std::string>(), false);
    if (model.contains("width")) app.set_window_width(model["width"].get<double>());
    if (model.contains("height")) app.set_window_height(model["height"].get<double>());
    if (model.contains("maximized")) app.set_maximized(model["maximized"].get<bool>());
    for (const auto& [path, states] : object_items(model, "node_states")) {
        // The listed states replace the earlier ones: a node with "a" and "b" given ["b", "c"]
        // ends with "b" and "c", and an empty list clears it. The set is copied first, so that
        // switching states off cannot disturb the loop over it.
        const std::set<std::string> earlier = app.states_of(path);
        for (const std::string& state : earlier) app.set_node_state(path, state, false);
        for (const json& state : states) app.set_node_state(path, state.get<std::string>(), true);
    }
    for (const auto& [path, text] : object_items(model, "texts")) app.set_text_override(path, text.get<std::string>());
    for (const auto& [path, text] : object_items(model, "sources")) app.set_source(path, text.get<std::string>());
    for (const auto& [path, text] : object_items(model, "hrefs")) app.set_href_override(path, text.get<std::string>());
    for (const auto& [path, text] : object_items(model, "data")) app.set_data_override(path, text.get<std::string>());
    for (const auto& [path, height] : object_items(model, "heights"))
        app.set_height_override(path, height.get<double>());
    // Hiding comes before showing, so a path in both lists ends up visible.
    for (const json& path : member(model, "hidden")) app.set_visible(path.get<std::string>(), false);
    for (const json& path : member(model, "shown")) app.set_visible(path.get<std::string>(), true);
    for (const auto& [name, entries] : object_items(model, "lists")) app.set_list(name, list_entries(entries));
    for (const auto& [path, options] : object_items(model, "options")) {
        Lumora::ComboOptions choices;
        // Each option needs a value and a label; at() throws when one is missing, and further
        // elements are ignored.
        for (const json& option : options)
            choices.emplace_back(option.at(0).get<std::string>(), option.at(1).get<std::string>());
        app.set_options(path, std::move(choices));
    }
    for (const auto& [path, value] : object_items(model, "selected")) app.set_selected(path, value.get<std::string>());
    if (model.contains("select_theme")) app.select_theme(model["select_theme"].get<std::string>());
    // Queued ahead of the events, so that the first event dispatched below already finds these
    // texts waiting.
    for (const json& pair : member(model, "editor_texts"))
        app.queue_editor_text(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
    for (const json& pair : member(model, "events"))
        Lumora::dispatch_event(app, pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
}

ordered_json patches_json(const Lumora::PatchList& patches) {
    // Starting from an array makes an empty patch list print as [] and not as null.
    ordered_json out = ordered_json::array();
    for (const Lumora::Patch& patch : patches) out.push_back(lumoratest::patch_json(patch));
    return out;
}

ordered_json model_json(const Lumora::VApp& app) {
    ordered_json out;
    out["active_theme"] = app.active_theme();
    out["theme_buttons"] = app.theme_buttons();
    ordered_json intents = ordered_json::object();
    // The braces build a three-element array, so readers of the output depend on this order of
    // intent, entry id and action.
    for (const auto& [path, intent] : app.node_intents())
        intents[path] = {intent.intent, intent.entry_id, intent.action};
    out["node_intents"] = std::move(intents);
    out["check_box_paths"] = app.check_box_paths();
    out["uses_viewport_height"] = app.uses_viewport_height();
    return out;
}

int run_theme(const std::string& path) {
    std::string text;
    if (!read_text(path, text)) {
        std::cerr << "lumora_probe: cannot read " << path << "\n";
        return 1;
    }
    Lumora::ThemeData theme;
    ordered_json out;
    // A theme that does not parse is a result, not a failure: the output then holds "parsed":
    // false without a "theme" member, and the exit status is still 0. Only an unreadable file
    // gives 1.
    out["parsed"] = Lumora::parse_theme_json(text, theme);
    if (out["parsed"].get<bool>()) out["theme"] = lumoratest::theme_json(theme);
    std::cout << out.dump(2) << "\n";
    return 0;
}

int run_model(const Options& options) {
    // Empty objects stand in for files that were not given, and applying one changes nothing.
    json model = json::object(), change = json::object();
    if (!options.model.empty() && !read_json(options.model, model)) return 1;
    // The change file is read for patches alone; tree accepts the flag but does not open the file.
    if (options.command == "patches" && !read_json(options.change, change)) return 1;

    Lumora::VApp app;
    ordered_json out;
    // A failed load does not stop the run; it shows only as the "loaded" value in the output.
    out["loaded"] = app.load(options.themes, options.styles, options.theme_key, options.layouts);
    try {
        apply_model(app, model);
        if (options.command == "tree") {
            out["tree"] = lumoratest::node_json(app.build_render_tree());
        } else {
            // This render sets the baseline for the next one. Only its number of patches is
            // printed, while the patches of the second render are written in full.
            out["first"] = patches_json(app.render()).size();
            // Applied to the same app, so whatever the change file does not mention keeps the
            // state that the model file gave it.
            apply_model(app, change);
            out["patches"] = patches_json(app.render());
        }
    } catch (const json::exception& error) {
        // The JSON is printed only at the very end, so after this error standard output stays
        // empty.
        std::cerr << "lumora_probe: unexpected shape in a model file: " << error.what() << "\n";
        return 1;
    }
    out["model"] = model_json(app);
    std::cout << out.dump(2) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before anything is loaded, so that messages logged while loading go to standard
    // error and standard output holds nothing but the JSON.
    Strata::set_strata_log_hook([](const std::string& message) { std::cerr << "strata." << message << "\n"; });
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("missing command");
    Options options;
    options.command = args[0];
    // Handled before the flags are parsed, since theme takes exactly one plain argument and no
    // options.
    if (options.command == "theme") return args.size() == 2 ? run_theme(args[1]) : usage("theme takes one file");
    if (options.command != "tree" && options.command != "patches") return usage("unknown command " + options.command);
    // Each turn uses up two arguments. For "tree --themes t --styles s", i is 1 at --themes, moves
    // to 2 for its value, and the next turn starts at 3. The value is taken as it stands, even if
    // it begins with dashes.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) return usage("missing value after " + flag);
        const std::string& value = args[++i];
        if (flag == "--themes")
            options.themes = value;
        else if (flag == "--styles")
            options.styles = value;
        else if (flag == "--theme")
            options.theme_key = value;
        else if (flag == "--layouts")
            options.layouts.push_back(value);
        else if (flag == "--model")
            options.model = value;
        else if (flag == "--change")
            options.change = value;
        else
            return usage("unknown option " + flag);
    }
    if (options.command == "patches" && options.change.empty()) return usage("patches needs --change");
    return run_model(options);
}
