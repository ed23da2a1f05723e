// Checked fields.
#include "studio/app/field_checks.h"

#include <cctype>
#include <map>
#include <optional>

#include "studio/app/field_edits.h"

namespace Quillmark {

bool is_hex_colour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

void mark_field(Lumora::VApp& app, const std::string& field_path, const std::string& reason_path, const std::string& reason) {
    app.set_node_state(field_path, "Invalid", !reason.empty());
    app.set_text_override(reason_path, reason);
    app.set_visible(reason_path, !reason.empty());
}

namespace {

// The value a checked field started from, as the file held it.
struct Baseline {
    std::string config;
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

}  // namespace

void bind_checked_field(const std::shared_ptr<Configurator>& c, const CheckedField& field) {
    c->app.set_visible(field.reason, false);
    c->app.on_focus(field.field, [c, pointer = field.pointer] { take_baseline(*c, pointer); });
    c->app.on_input(field.field, [c, field](const std::string& text) {
        std::map<std::string, Baseline>& baselines = c->states.get<CheckedFieldsState>().baselines;
        auto start = baselines.find(field.pointer);
        if (start == baselines.end() || start->second.config != c->edits.path || start->second.load != c->edits.loads) {
            take_baseline(*c, field.pointer);
            start = baselines.find(field.pointer);
        }
        const std::string reason = field.refusal(text);
        mark_field(c->app, field.field, field.reason, reason);
        std::string kept = text;
        if (reason.empty()) {
            record_config_edit(c, field.pointer, text);
        } else {
            const std::optional<ordered_json>& value = start->second.value;
            restore_config_value(*c, field.pointer, value);
            kept = value && value->is_string()  ? value->get<std::string>()
                   : value && !value->is_null() ? value->dump()
                                                : "";
        }
        if (field.kept) field.kept(kept);
    });
}

void mark_checked_field(Lumora::VApp& app, const CheckedField& field) {
    mark_field(app, field.field, field.reason, field.refusal(app.value(field.field)));
}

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
