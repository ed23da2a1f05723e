// Topics panel.
#include "studio/app/topics_panel.h"

#include "common/build_manifest.h"
#include "studio/app/field_edits.h"
#include "studio/app/item_selector.h"
#include "studio/app/panel_editor.h"
#include "studio/app/project_paths.h"
#include "studio/app/readme_license_panels.h"
#include "studio/app/selection_records.h"
#include "studio/config/removals.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

// The name its unsaved-text guard is registered and found by.
const char* const TOPIC_EDITOR_NAME = "Topics editor";

const std::string REMOVE_BUTTON = TOPICS_PANEL_PATH + "/Selector Row/Remove Button";
const std::string FILE_STATUS_BAR = TOPICS_PANEL_PATH + "/File Status Bar";
const std::string FILE_EDITOR = TOPICS_PANEL_PATH + "/File Editor";
const std::string SOURCE_FIELD = TOPIC_META_FORM_PATH + "/Source Field";

// Pairs a field's path under the form with its key in the topic object. Loading fills the fields
// from this table and installing wires them from it, so one row here covers both showing a value
// and recording its edits.
const std::pair<const char*, const char*> META_FIELDS[] = {
    {"/Label Field", "label"}, {"/Title Field", "title"}, {"/Intro Field", "intro"}, {"/Source Field", "source"}};

}  // namespace

// The topic shown, and the configuration that position belongs to.
using TopicsState = SetSelection;

struct TopicsPanelState {
    TopicsState selection;
    std::shared_ptr<FileEditor> editor = std::make_shared<FileEditor>();
};

namespace {

TopicsPanelState& state_of(Configurator& c) { return c.states.get<TopicsPanelState>(); }

// Gives a reference into the manifest, which must outlive its use, or to one static empty array
// when "build" or "topics" is missing or has another type. Being static, that array is still valid
// after the return, and callers need no null case.
const ordered_json& topics_of(const ordered_json& manifest) {
    static const ordered_json none = ordered_json::array();
    if (!manifest.is_object()) return none;
    auto build = manifest.find("build");
    if (build == manifest.end() || !build->is_object()) return none;
    auto topics = build->find("topics");
    return topics != build->end() && topics->is_array() ? *topics : none;
}

void on_topic_selected(const std::shared_ptr<Configurator>& c, const std::string& value) {
    SetSelection& topics = state_of(*c).selection;
    choose_selected_item(c, topics.index, topics.count, TOPIC_COMBO_PATH, c->project_frame, TOPIC_EDITOR_NAME, "topics",
                         value);
}

void confirm_remove_topic(const std::shared_ptr<Configurator>& c) {
    if (c->edits.path.empty() || state_of(*c).selection.count == 0) return;
    std::string label = trim_blanks(c->app.value(TOPIC_META_FORM_PATH + "/Label Field"));
    if (label.empty()) label = "this topic";
    std::weak_ptr<Configurator> weak = c;
    // The position is fixed when the question is asked, so the answer removes that topic whatever
    // the selector shows by then.
    const std::uint64_t kept = state_of(*c).selection.index;
    show_confirm(c->confirm, "Remove Topic",
                 "Remove topic '" + label + "' from this project? The Markdown file stays on disk.", "Remove",
                 [weak, kept] {
                     auto self = weak.lock();
                     if (!self) return;
                     // Edits are recorded under the topic's position, so they are saved before the
                     // removal moves the later topics down by one.
                     save_pending_edits(*self);
                     if (!remove_topic(open_manifest_path(*self), kept)) return;
                     // With the last of three topics (position 2) removed, position 1 is shown
                     // next. Position 0 has nothing before it and stays, so the reload shows the
                     // topic that followed.
                     if (state_of(*self).selection.index > 0) --state_of(*self).selection.index;
                     if (self->project_frame->reload) self->project_frame->reload();
                 });
}

}  // namespace

std::string topic_pointer(Configurator& c, const std::string& key) {
    return "/build/topics/" + std::to_string(state_of(c).selection.index) + "/" + key;
}

std::string open_manifest_path(const Configurator& c) {
    return source_manifest_path(c.edits.path, c.project.source_path);
}

void load_topics(Configurator& c, const ordered_json& manifest) {
    const ordered_json& shown = fill_item_selector(
        c.app, state_of(c).selection, c.edits.path, topics_of(manifest),
        {TOPIC_COMBO_PATH, {TOPIC_META_FORM_PATH, FILE_STATUS_BAR, FILE_EDITOR, REMOVE_BUTTON}, "label", "Topic"});
    for (const auto& [suffix, key] : META_FIELDS)
        set_field_text(c.app, TOPIC_META_FORM_PATH + suffix, config_value_text(shown, key));
    // Comes last because it reads the source from the field just filled, not from the manifest.
    reload_topic_file(c);
}

void reload_topic_file(Configurator& c) {
    const std::string source = c.app.value(SOURCE_FIELD);
    // With no topic the field's text is disregarded and an empty path is loaded.
    load_project_file(c, *state_of(c).editor, state_of(c).selection.count != 0 ? source : std::string());
}

std::uint64_t shown_topic(Configurator& c) { return state_of(c).selection.index; }

// One past the last position, which is where an appended topic lands: with 3 topics the index
// becomes 3. The count must still be the one from before the append, so this has to run before the
// load that counts the new topic.
void show_added_topic_next(Configurator& c) { state_of(c).selection.index = state_of(c).selection.count; }

void install_topics_panel(const std::shared_ptr<Configurator>& c) {
    wire_panel_editor(c->app, *c->project_frame, state_of(*c).editor, FILE_STATUS_BAR, FILE_EDITOR,
                      "Topic source not found", TOPIC_EDITOR_NAME);
    for (const auto& [suffix, key] : META_FIELDS) {
        const std::string name = key;
        c->app.on_input(TOPIC_META_FORM_PATH + suffix, [c, name](const std::string& text) {
            // The pointer is built at each input, not at installation, so the edit goes to the
            // topic shown at that moment.
            record_source_edit(c, topic_pointer(*c, name), text);
            // The editor follows the source path while it is typed, from the text handed in rather
            // than read back from the field.
            if (name == "source" && !c->edits.path.empty()) load_project_file(*c, *state_of(*c).editor, text);
        });
    }
    c->app.on_select(TOPIC_COMBO_PATH, [c](const std::string& value) { on_topic_selected(c, value); });
    c->app.on_click(REMOVE_BUTTON, [c] { confirm_remove_topic(c); });
}

}  // namespace Quillmark
