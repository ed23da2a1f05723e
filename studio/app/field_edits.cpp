// Pending field edits and their save.
#include "studio/app/field_edits.h"

#include <filesystem>
#include <optional>

#include "common/build_manifest.h"
#include "common/files.h"
#include "studio/config/config_edit.h"
#include "studio/config/config_readers.h"
#include "studio/config/file_texts.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// Splits a pointer at each slash, starting after the first character, which is skipped without
// being looked at. "/build/source_path" gives "build" and "source_path"; "" gives no tokens, which
// callers take as the document root or refuse; "/" gives one empty token.
std::vector<std::string> pointer_tokens(const std::string& pointer) {
    std::vector<std::string> tokens;
    if (pointer.empty()) return tokens;
    std::size_t start = 1;
    while (true) {
        const std::size_t slash = pointer.find('/', start);
        std::string token = pointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // JSON pointer escapes: "~1" is "/" and "~0" is "~".
        for (std::size_t at = 0; (at = token.find("~1", at)) != std::string::npos;) token.replace(at, 2, "/");
        // This has to come after the "~1" pass. "~01" stands for the text "~1": here the first
        // pass finds nothing in it and this one makes "~1". The other way round it would become
        // "~1" and then "/".
        for (std::size_t at = 0; (at = token.find("~0", at)) != std::string::npos;) token.replace(at, 2, "~");
        tokens.push_back(std::move(token));
        if (slash == std::string::npos) return tokens;
        start = slash + 1;
    }
}

// The array position a token names; "-" is the end. None for other tokens and for positions no field
// of a configuration reaches.
std::optional<std::size_t> array_index(const std::string& token, std::size_t size) {
    // One past the last element, so set_pointer_text appends there.
    if (token == "-") return size;
    // Nine digits at most keep the number within what std::stoul can return, so it cannot throw
    // for range.
    if (token.empty() || token.size() > 9) return std::nullopt;
    for (char ch : token)
        if (ch < '0' || ch > '9') return std::nullopt;
    return static_cast<std::size_t>(std::stoul(token));
}

// Decides what a missing container becomes when set_pointer_text has to make one: an array for
// such a token, an object for any other.
bool is_index(const std::string& token) {
    if (token == "-") return true;
    if (token.empty()) return false;
    for (char ch : token)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Reads a configuration or manifest: nullopt when it cannot be read or does not parse.
std::optional<ordered_json> read_document(const fs::path& path) {
    const std::optional<std::string> text = read_file_bytes(path);
    return text ? parse_config_text(*text) : std::nullopt;
}

// Each edit starts its own timer, and a timer saves only if the revision is still the one it
// noted. With edits at 0 and 300 ms noting revisions 1 and 2, the timer at 500 ms finds 2 and does
// nothing; the one at 800 ms writes both edits. The weak pointer lets a timer outlast the
// configurator.
void schedule_save(const std::shared_ptr<Configurator>& c) {
    const std::int32_t noted = c->edits.revision;
    std::weak_ptr<Configurator> weak = c;
    c->app.after(500, [weak, noted] {
        auto self = weak.lock();
        if (self && self->edits.revision == noted) save_pending_edits(*self);
    });
}

// The member pointer picks the map, so both kinds of edit share one revision and one timer. A
// second edit of the same pointer replaces the first.
void record(const std::shared_ptr<Configurator>& c, std::map<std::string, std::string> EditState::*edits,
            const std::string& pointer, const std::string& value) {
    if (c->edits.path.empty()) return;
    (c->edits.*edits)[pointer] = value;
    // Raised before the timer is set, which must note the new number; timers of earlier edits then
    // lapse.
    ++c->edits.revision;
    schedule_save(c);
}

void report_failure(Configurator& c, const std::string& file, const std::string& reason) {
    c.edits.kept_reason = "Couldn't write " + file + ": " + reason + ".";
    const std::string text = c.edits.kept_reason + " Your changes are kept and saved again with the next edit.";
    // The same failure would otherwise open the dialog again after every pause in typing.
    // load_frame_file and a successful configuration write clear the remembered text.
    if (c.edits.reported_failure == text) return;
    c.edits.reported_failure = text;
    show_message(c.message, "Couldn't Save", text);
}

}  // namespace

// Works in two passes: a read-only probe along the pointer, then a walk that makes what is missing
// and sets the text. The empty pointer is refused, so the root itself cannot be replaced by a
// string.
bool set_pointer_text(ordered_json& root, const std::string& pointer, const std::string& text) {
    const std::vector<std::string> tokens = pointer_tokens(pointer);
    if (tokens.empty()) return false;
    // Checked first, so that a refused pointer leaves the document exactly as it was.
    const ordered_json* probe = &root;
    for (std::size_t i = 0; i + 1 < tokens.size() && probe; ++i) {
        // A null, like a missing member, ends the probe: everything below it will be made new, so
        // nothing there can stand in the way.
        if (probe->is_null()) break;
        if (probe->is_object()) {
            auto it = probe->find(tokens[i]);
            probe = it == probe->end() ? nullptr : &*it;
        } else if (probe->is_array()) {
            const std::optional<std::size_t> index = array_index(tokens[i], probe->size());
            if (!index) return false;
            probe = *index < probe->size() ? &(*probe)[*index] : nullptr;
        } else {
            return false;
        }
    }
    // The probe stops at the container of the last token. With {"build": "x"}, the pointer
    // "/build/source_path" is refused here, while a scalar at the full pointer is simply
    // overwritten.
    if (probe && !probe->is_null() && !probe->is_object() && !probe->is_array()) return false;

    ordered_json* at = &root;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // Members made on the way start as null and take their kind from the next token. In an
        // empty object, "/a/0" makes "a" null, then an array because of "0", then puts the text in
        // its first place.
        if (at->is_null()) *at = is_index(token) ? ordered_json::array() : ordered_json::object();
        if (at->is_array()) {
            const std::optional<std::size_t> index = array_index(token, at->size());
            if (!index) return false;
            while (at->size() <= *index) at->push_back(nullptr);
            at = &(*at)[*index];
        } else {
            at = &(*at)[token];
        }
    }
    *at = text;
    return true;
}

void record_config_edit(const std::shared_ptr<Configurator>& c, const std::string& pointer, const std::string& value) {
    record(c, &EditState::config_edits, pointer, value);
}

// These pointers lead into the source manifest, not the configuration. Which manifest that is gets
// settled at save time, from the configuration's build.source_path.
void record_source_edit(const std::shared_ptr<Configurator>& c, const std::string& pointer, const std::string& value) {
    record(c, &EditState::source_edits, pointer, value);
}

namespace {

// The member at the pointer through objects only, as the checked fields' pointers go.
template <class Json>
Json* member_at(Json& root, const std::string& pointer) {
    // The empty pointer has no tokens and gives the root, which restore_config_value needs for the
    // parent of a top-level member. The result points into the given document and lasts no longer
    // than it.
    Json* at = &root;
    for (const std::string& token : pointer_tokens(pointer)) {
        if (!at->is_object()) return nullptr;
        auto it = at->find(token);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}

}  // namespace

// A pending edit wins over the file and comes back as a JSON string, since edits are kept as text.
// Otherwise the file is read afresh and the member copied out; a member holding null is a value,
// not none.
std::optional<ordered_json> config_value_at(const Configurator& c, const std::string& pointer) {
    auto pending = c.edits.config_edits.find(pointer);
    if (pending != c.edits.config_edits.end()) return ordered_json(pending->second);
    if (c.edits.path.empty()) return std::nullopt;
    const std::optional<ordered_json> root = read_document(c.edits.path);
    const ordered_json* member = root ? member_at(*root, pointer) : nullptr;
    return member ? std::optional<ordered_json>(*member) : std::nullopt;
}

void restore_config_value(Configurator& c, const std::string& pointer, const std::optional<ordered_json>& value) {
    // The pending edit goes first, or the save on the next line would write the very text being
    // taken back.
    c.edits.config_edits.erase(pointer);
    save_pending_edits(c);
    EditState& e = c.edits;
    if (e.path.empty() || pointer_tokens(pointer).empty()) return;
    // Read after the save, so the other edits just written are part of what is compared and
    // written again.
    std::optional<ordered_json> root = read_document(e.path);
    if (!root || !root->is_object()) return;
    const ordered_json* now = member_at(*root, pointer);
    if (value ? now && *now == *value : !now) return;
    ordered_json edited = *root;
    const ordered_json::json_pointer at(pointer);
    if (value) {
        // The empty string is a placeholder that creates the path; the next line replaces it with
        // the value in its own JSON type, such as a number or an object.
        if (!set_pointer_text(edited, pointer, "")) return;  // makes the members on the way
        edited[at] = *value;
    } else if (ordered_json* parent = member_at(edited, at.parent_pointer().to_string());
               parent && parent->is_object()) {
        // Just the member goes; a parent left empty stays.
        parent->erase(pointer_tokens(pointer).back());
    }
    if (std::error_code cause; !replace_file_through_link(e.path, config_file_text(edited), &cause)) {
        report_failure(c, e.path, write_failure_reason(cause));
        return;
    }
    e.raw_text = read_file_bytes(e.path).value_or(config_file_text(edited));
    if (c.active_frame) set_field_text(c.app, c.active_frame->text_editor_path, e.raw_text);
}

void save_pending_edits(Configurator& c) {
    EditState& e = c.edits;
    // Raised even when there is nothing to write, so that timers already running lapse after a
    // direct save.
    ++e.revision;
    if (e.path.empty() || (e.config_edits.empty() && e.source_edits.empty())) return;
    // Edits are applied to the file as it is on disk now, not to raw_text, so members changed
    // there by other means since loading are kept.
    std::optional<ordered_json> root = read_document(e.path);
    // Kept, and asked about before they could be lost; the save every edit schedules stays quiet about it.
    const std::string unreadable = "it is missing or no longer a readable configuration";
    if (!root) {
        e.kept_reason = "Couldn't write " + e.path + ": " + unreadable + ".";
        return;
    }

    if (!e.config_edits.empty()) {
        ordered_json edited = *root;
        ensure_format_first(edited);
        for (const auto& [pointer, value] : e.config_edits) set_pointer_text(edited, pointer, value);
        if (std::error_code cause; !replace_file_through_link(e.path, config_file_text(edited), &cause)) {
            report_failure(c, e.path, write_failure_reason(cause));
            return;  // every edit stays pending
        }
        // Cleared only after the write succeeded. The document then takes over the edited copy,
        // since the source edits below read from it.
        e.config_edits.clear();
        *root = std::move(edited);
        e.reported_failure.clear();
        e.raw_text = read_file_bytes(e.path).value_or(config_file_text(*root));
        if (c.active_frame) set_field_text(c.app, c.active_frame->text_editor_path, e.raw_text);
    }

    // Comes after the configuration edits on purpose: if source_path was itself among them, the
    // manifest is looked up by its new value.
    if (!e.source_edits.empty()) {
        std::string source_path;
        if (root->is_object()) {
            auto build = root->find("build");
            if (build != root->end() && build->is_object()) source_path = config_value_text(*build, "source_path");
        }
        const std::string manifest = source_manifest_path(e.path, source_path);
        // A manifest that does not exist yet starts as an empty object and is created by the write
        // below.
        ordered_json document = ordered_json::object();
        if (fs::exists(manifest)) {
            std::optional<ordered_json> read = read_document(manifest);
            if (!read || !read->is_object() || !check_config_format(*read, nullptr)) {  // stays pending
                e.kept_reason = "Couldn't write " + manifest + ": " + unreadable + ".";
                return;
            }
            document = std::move(*read);
        }
        ensure_format_first(document);
        ordered_json edited = document;
        for (const auto& [pointer, value] : e.source_edits) set_pointer_text(edited, pointer, value);
        if (std::error_code cause; !replace_file_through_link(manifest, config_file_text(edited), &cause)) {
            report_failure(c, manifest, write_failure_reason(cause));
            return;
        }
        e.source_edits.clear();
    }
    // Reached only when nothing is left pending; each early return above that leaves edits waiting
    // skips it.
    e.kept_reason.clear();
}

}  // namespace Quillmark
