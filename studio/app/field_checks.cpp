// Field tables and checked fields.
#include "studio/app/field_checks.h"

#include <cctype>
#include <map>
#include <optional>

#include "studio/app/field_edits.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {

// Ties input fields to configuration values through tables of rows: load_field_table fills the
// fields from a parsed document, and install_field_table attaches the input handlers. A row with a
// check goes through bind_checked_field, which records text that passes and puts back a remembered
// baseline when the text fails. The baselines sit in the Configurator's states, by pointer, and
// count only for the path and load they were taken under.
bool is_hex_colour(const std::string& text) {
    // The size test comes first, so the indexes below exist: "#1a2B3c" passes, "#fff" fails with 4
    // characters.
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// An empty reason means the field is valid: it clears the "Invalid" state and hides the reason.
void mark_field(Lumora::VApp& app, const std::string& field_path, const std::string& reason_path,
                const std::string& reason) {
    app.set_node_state(field_path, "Invalid", !reason.empty());
    app.set_text_override(reason_path, reason);
    app.set_visible(reason_path, !reason.empty());
}

namespace {

// The value a checked field started from, as the file held it.
struct Baseline {
    std::string config;
    // Together with the path, tells a baseline of an earlier load of the same file from a current
    // one.
    std::uint32_t load = 0;
    std::optional<ordered_json> value;
};

struct CheckedFieldsState {
    std::map<std::string, Baseline> baselines;  // by pointer
};

void take_baseline(Configurator& c, const std::string& pointer) {
    c.states.get<CheckedFieldsState>().baselines[pointer] =
        Baseline{c.edits.path, c.edits.loads, config_value_at(c, pointer)};
}

// The text of the value at the pointer (its tokens plain keys), read through objects as config_value_text
// reads a key.
std::string value_text_at(const ordered_json& document, const std::string& pointer) {
    const ordered_json* container = &document;
    std::size_t from = 1;  // past the pointer's leading "/"
    // For "/branding/favicon_background" the slash is found at 9, the loop steps into "branding"
    // and from becomes 10; the last token is left for the return below.
    for (std::size_t slash; (slash = pointer.find('/', from)) != std::string::npos; from = slash + 1) {
        if (!container->is_object()) return "";
        auto member = container->find(pointer.substr(from, slash - from));
        if (member == container->end()) return "";
        container = &*member;
    }
    return config_value_text(*container, pointer.substr(from));
}

}  // namespace

void bind_checked_field(const std::shared_ptr<Configurator>& c, const FieldRow& row) {
    c->app.set_visible(row.reason, false);
    // Without a pointer there is nothing to record or restore, so kept gets the typed text even
    // when the check fails.
    if (row.pointer.empty()) {
        c->app.on_input(row.field, [c, row](const std::string& text) {
            mark_field(c->app, row.field, row.reason, row.check(text));
            if (row.kept) row.kept(c, text);
        });
        return;
    }
    // Taken before typing starts, so a failing text goes back to the value at focus and not to a
    // passing text typed in between.
    c->app.on_focus(row.field, [c, pointer = row.pointer] { take_baseline(*c, pointer); });
    c->app.on_input(row.field, [c, row](const std::string& text) {
        std::map<std::string, Baseline>& baselines = c->states.get<CheckedFieldsState>().baselines;
        auto start = baselines.find(row.pointer);
        // Covers input with no baseline yet, or with one from another file or an earlier load; it
        // must be replaced before this edit is recorded.
        if (start == baselines.end() || start->second.config != c->edits.path || start->second.load != c->edits.loads) {
            take_baseline(*c, row.pointer);
            start = baselines.find(row.pointer);
        }
        const std::string reason = row.check(text);
        mark_field(c->app, row.field, row.reason, reason);
        std::string kept = text;
        if (reason.empty()) {
            record_config_edit(c, row.pointer, text);
        } else {
            const std::optional<ordered_json>& value = start->second.value;
            restore_config_value(*c, row.pointer, value);
            // kept hears the restored value, not the rejected text: a string without quotes, a
            // number such as 12 as "12", and null or no value as "".
            kept = value && value->is_string()  ? value->get<std::string>()
                   : value && !value->is_null() ? value->dump()
                                                : "";
        }
        if (row.kept) row.kept(c, kept);
    });
}

void mark_checked_field(Lumora::VApp& app, const FieldRow& row) {
    mark_field(app, row.field, row.reason, row.check(app.value(row.field)));
}

void install_field_table(const std::shared_ptr<Configurator>& c, const FieldTable& table) {
    for (const FieldRow& row : table) {
        if (row.check) {
            bind_checked_field(c, row);
        } else if (!row.pointer.empty() || row.kept) {
            // The row is captured by value because the handler outlives this loop.
            c->app.on_input(row.field, [c, row](const std::string& text) {
                if (!row.pointer.empty()) record_config_edit(c, row.pointer, text);
                if (row.kept) row.kept(c, text);
            });
        }
    }
}

void load_field_table(Configurator& c, const FieldTable& table, const ordered_json& document) {
    for (const FieldRow& row : table) {
        std::string text = row.pointer.empty() ? std::string() : value_text_at(document, row.pointer);
        // The fallback is only shown in the field; the document stays without it.
        if (text.empty() && row.when_empty) text = row.when_empty(c);
        set_field_text(c.app, row.field, text);
        // Checks the text just set, so a bad value from the file is marked before anyone types.
        if (row.check) mark_checked_field(c.app, row);
    }
}

// Reports the first empty text only and returns true; each pair is the text and its noun, so
// "email" gives "An email is required."
bool required_field_missing(const MessageDialog& message, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [text, what] : fields) {
        if (!text.empty()) continue;
        const bool vowel = !what.empty() && std::string("aeiou").find(what.front()) != std::string::npos;
        show_message(message, title, std::string(vowel ? "An " : "A ") + what + " is required.");
        return true;
    }
    return false;
}

}  // namespace Quillmark
