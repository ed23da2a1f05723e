// The Add Topic dialog: a topic appended to the source-root manifest, with its Markdown file started.
#include <filesystem>

#include "common/files.h"
#include "studio/app/add_dialogs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/project_paths.h"
#include "studio/app/readme_license_panels.h"
#include "studio/app/selected_items.h"
#include "studio/app/topics_panel.h"
#include "studio/config/list_additions.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// Fills, checks and submits the fields of a new topic. Typing a label fills the slug and source,
// and typing a slug fills the source, until the user takes those fields over; two flags kept in
// the configurator's panel states remember this. Create reads the fields afresh, then hands
// submit_add_dialog a step that writes the manifest entry first and the Markdown file second.
const std::string BODY = ADD_TOPIC_DIALOG + "/Body";
const std::string LABEL_EDITOR = BODY + "/Label Editor";
const std::string SLUG_EDITOR = BODY + "/Slug Editor";
const std::string TITLE_EDITOR = BODY + "/Title Editor";
const std::string INTRO_EDITOR = BODY + "/Intro Editor";
const std::string SOURCE_EDITOR = BODY + "/Source Row/Source Editor";

}  // namespace

// Which Add Topic fields the user took over from the automatic filling.
struct AddTopicState {
    // Set while the last typed slug was not empty, so clearing the field hands it back to the
    // label.
    bool slug_edited = false;
    // Keeps the label and slug handlers from overwriting the source path.
    bool source_edited = false;
};

namespace {

AddTopicState& state_of(Configurator& c) { return c.states.get<AddTopicState>(); }

// The default Markdown file of a slug; the slug is made file-safe first.
std::string default_source(const std::string& slug) { return slug.empty() ? std::string() : "guides/" + slug + ".md"; }

void open_add_topic_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Project || c.edits.path.empty()) return;
    // Flags left from an earlier opening would keep the automatic filling switched off.
    state_of(c) = AddTopicState{};
    for (const std::string& editor : {LABEL_EDITOR, SLUG_EDITOR, TITLE_EDITOR, INTRO_EDITOR, SOURCE_EDITOR})
        set_field_text(c.app, editor, "");
    c.app.set_visible(ADD_TOPIC_DIALOG, true);
}

void autofill_from_label(Configurator& c, const std::string& label) {
    AddTopicState& state = state_of(c);
    // With a slug of the user's own, the source follows that slug, so the label changes neither
    // field.
    if (state.slug_edited) return;
    const std::string slug = slugify(label);
    set_field_text(c.app, SLUG_EDITOR, slug);
    // A slug "setup" gives "guides/setup.md"; an empty slug empties the source too.
    if (!state.source_edited) set_field_text(c.app, SOURCE_EDITOR, default_source(slug));
}

void autofill_from_slug(Configurator& c, const std::string& text) {
    AddTopicState& state = state_of(c);
    state.slug_edited = !text.empty();
    // Slugified as in create_topic, so the path shown matches the default used there. The slug
    // field keeps the text as typed.
    if (!state.source_edited) set_field_text(c.app, SOURCE_EDITOR, default_source(slugify(trim_blanks(text))));
}

void browse_topic_file(const std::shared_ptr<Configurator>& c) {
    const std::string folder = open_config_folder(*c);
    if (folder.empty()) return;
    const std::string root = project_source_root(folder, c->project.source_path);
    std::error_code ec;
    Lumora::PickRequest request;
    request.kind = "file";
    request.title = "Select a topic Markdown file";
    request.filter = "Markdown (*.md *.markdown);;All Files (*)";
    // Starts in the root's guides folder if it exists, else in the root, else in the
    // configuration's folder. The error code overloads report a failed lookup as false instead of
    // throwing.
    if (fs::exists(fs::path(root) / "guides", ec)) {
        request.start_dir = (fs::path(root) / "guides").string();
    } else {
        request.start_dir = fs::exists(root, ec) ? root : folder;
    }
    // Holds its own copies of `c` and `root`, so it does not depend on this function still
    // running.
    c->app.pick_file(request, [c, root](const std::string& picked) {
        apply_picked_file(c->app, state_of(*c).source_edited, SOURCE_EDITOR, root, picked);
    });
}

void create_topic(Configurator& c) {
    if (c.edits.path.empty()) return;
    const std::string label = trim_blanks(c.app.value(LABEL_EDITOR));
    const std::string typed_slug = trim_blanks(c.app.value(SLUG_EDITOR));
    if (required_field_missing(c.message, "Couldn't Add Topic", {{label, "label"}, {typed_slug, "slug"}})) return;
    // The slug names the topic's page and, by default, its Markdown file.
    const std::string slug = slugify(typed_slug);
    // Typed text can pass the required check and still leave nothing after slugify.
    if (slug.empty()) {
        show_message(c.message, "Couldn't Add Topic", "The slug needs letters or digits: " + typed_slug);
        return;
    }
    std::string title = trim_blanks(c.app.value(TITLE_EDITOR));
    if (title.empty()) title = label;
    const std::string intro = trim_blanks(c.app.value(INTRO_EDITOR));
    std::string source = trim_blanks(c.app.value(SOURCE_EDITOR));
    if (source.empty()) source = default_source(slug);
    // The resolved path serves the root check and the file creation; the manifest receives
    // `source` as entered or defaulted.
    const std::string file = resolve_project_file(c.project, open_config_folder(c), source);
    // Checked before submit_add_dialog, so a refused path leaves both the manifest and the disk
    // untouched.
    if (!inside_source_root(c, file)) {
        show_message(c.message, "Couldn't Add Topic", source + " lies outside the project's source root.");
        return;
    }

    // Capturing by reference works because submit_add_dialog runs the addition before it returns.
    submit_add_dialog(c, ADD_TOPIC_DIALOG, "Topic", c.project_frame.get(), [&](std::string* error) {
        // The manifest comes first, so a refused entry leaves no stray Markdown file behind.
        if (!add_topic(open_manifest_path(c), TopicEntry{slug, label, title, intro, source}, error)) return false;
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone counts as
        // existing and is left alone.
        if (!fs::exists(fs::symlink_status(file, ec))) {
            fs::create_directories(fs::path(file).parent_path(), ec);
            create_file_through_link(fs::path(file), "# " + title + "\n");  // an existing file is never touched
        }
        // Runs before the frame reload, which submit_add_dialog starts only after this returns
        // true.
        show_added_topic_next(c);
        return true;
    });
}

}  // namespace

void install_add_topic_dialog(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.on_click(TOPICS_PANEL_PATH + "/Selector Row/Add Button", [c] { open_add_topic_dialog(*c); });
    app.on_input(LABEL_EDITOR, [c](const std::string& text) { autofill_from_label(*c, text); });
    app.on_input(SLUG_EDITOR, [c](const std::string& text) { autofill_from_slug(*c, text); });
    app.on_input(SOURCE_EDITOR, [c](const std::string& text) { state_of(*c).source_edited = !text.empty(); });
    app.on_click(BODY + "/Source Row/Browse Button", [c] { browse_topic_file(c); });
    // `app` refers to the model itself, so the capture outlives this function. Closing leaves the
    // fields as they are; the next opening clears them.
    for (const std::string& button : {ADD_TOPIC_DIALOG + "/Titlebar/Exit Button", BODY + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(ADD_TOPIC_DIALOG, false); });
    app.on_click(BODY + "/Actions/Create Button", [c] { create_topic(*c); });
}

}  // namespace Quillmark
