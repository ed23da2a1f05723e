// Checked fields.
#include "studio/app/field_checks.h"

#include <cctype>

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
