// The Topics panel and the Add Topic dialog.
#include <gtest/gtest.h>

#include "project_fixture.h"
#include "studio/app/topics_panel.h"
#include "tests/support/test_support.h"

using namespace Quillmark;
using apptest::ProjectFiles;
namespace fs = std::filesystem;

namespace {

const std::string DIALOG = ADD_TOPIC_DIALOG;
const std::string BODY = DIALOG + "/Body";
const std::string EDITOR = TOPICS_PANEL_PATH + "/File Editor";
const std::string REMOVE = TOPICS_PANEL_PATH + "/Selector Row/Remove Button";
const std::string CONFIRM = "App/Confirm Dialog";

// The lone project opened in a model. The files are declared before the model, so they are
// destroyed after it and outlive everything that may still use them.
struct OpenLone {
    ProjectFiles f;
    apptest::AppModel m;
    std::string manifest;
    // An empty text writes no manifest, and the project opens with what ProjectFiles laid out.
    explicit OpenLone(const std::string& manifest_text = "") {
        manifest = (f.dir / "lone/src/.quillmark").string();
        // Has to come before open_config, or the panel would show the earlier manifest until a
        // reload.
        if (!manifest_text.empty()) f.write("lone/src/.quillmark", manifest_text);
        open_config(m.c, f.lone);
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const auto& [value, label] : m.app.options_of(TOPIC_COMBO_PATH)) out.push_back(label);
        return out;
    }
    // Gives the dialog just a label, so slug, title and source come from the automatic filling.
    void add(const std::string& label) {
        m.click(TOPICS_PANEL_PATH + "/Selector Row/Add Button");
        m.type(BODY + "/Label Editor", label);
        m.click(BODY + "/Actions/Create Button");
    }
};

// Four entries, index 0 to 3, each naming itself in another way: by label, by slug alone, by a
// label that is a number, and by a title alone.
const char* const THREE =
    R"({"format": 1, "build": {"topics": [{"slug": "a", "label": "Alpha", "source": "docs/a.md"},)"
    R"( {"slug": "b", "source": "docs/b.md"}, {"label": 7}, {"title": "Delta", "source": "docs/d.md"}]}})";

}  // namespace

TEST(TopicsPanel, WithoutTopics) {
    // Missing keys and values of the wrong type count the same as an empty list: a string for
    // "topics" or a list for "build" must not stop the panel from opening.
    for (const char* manifest : {"", R"({"format": 1})", R"({"build": {"topics": "none"}})", R"({"build": []})"}) {
        SCOPED_TRACE(manifest);
        OpenLone o(manifest);
        EXPECT_TRUE(o.m.app.options_of(TOPIC_COMBO_PATH).empty());
        for (const std::string& path : {TOPIC_META_FORM_PATH, TOPICS_PANEL_PATH + "/File Status Bar", EDITOR, REMOVE})
            EXPECT_TRUE(o.m.hidden(path)) << path;
        EXPECT_EQ(o.m.app.value(TOPIC_META_FORM_PATH + "/Label Field"), "");
        // A click sent to the hidden button must not bring up the question, as there is no topic
        // to remove.
        o.m.click(REMOVE);
        EXPECT_TRUE(o.m.hidden(CONFIRM));
    }
}

TEST(TopicsPanel, SelectorLabelsAndPositionAcrossReloads) {
    OpenLone o(THREE);
    o.f.write("lone/src/docs/a.md", "# A\n");
    o.f.write("lone/src/docs/d.md", "# D\n");
    // The two files were written after the project was opened, so the editor learns of them
    // through this reload.
    o.m.c->project_frame->reload();
    // The label comes first, then the slug. The number 7 is shown as text, and the last entry is
    // named by its place, index 3 plus one; its title "Delta" is not used.
    EXPECT_EQ(o.labels(), (std::vector<std::string>{"Alpha", "b", "7", "Topic 4"}));
    EXPECT_EQ(o.m.app.value(EDITOR), "# A\n");
    EXPECT_FALSE(o.m.hidden(REMOVE));

    o.m.type(TOPIC_META_FORM_PATH + "/Title Field", "First");  // saved by the switch
    Lumora::dispatch_event(o.m.app, TOPIC_COMBO_PATH, "select:3");
    EXPECT_EQ(shown_topic(*o.m.c), 3u);
    EXPECT_EQ(o.m.app.value(TOPIC_META_FORM_PATH + "/Title Field"), "Delta");
    EXPECT_EQ(o.m.app.value(EDITOR), "# D\n");
    // The edit has to land in topic 0, where it was typed, and not in topic 3, which is shown by
    // now. That is why the pending fields are written before the index moves.
    EXPECT_EQ(apptest::read_json(o.manifest)["build"]["topics"][0]["title"], "First");
    // The topic already shown, an index past the end, a text that is no number and an empty value
    // all leave the selection at 3.
    for (const char* value : {"3", "9", "x", ""})
        Lumora::dispatch_event(o.m.app, TOPIC_COMBO_PATH, std::string("select:") + value);
    EXPECT_EQ(shown_topic(*o.m.c), 3u);

    // Another program shortens the list: the last one left is shown.
    o.f.write("lone/src/.quillmark", R"({"build": {"topics": [{"slug": "a"}, {"slug": "b", "label": "Beta"}]}})");
    o.m.c->project_frame->reload();
    // Index 3 no longer exists in a list of two, so it falls back to the last one, 2 - 1 = 1, and
    // the combo and the fields follow.
    EXPECT_EQ(shown_topic(*o.m.c), 1u);
    EXPECT_EQ(testsupport::text_or_none(o.m.app.selected(TOPIC_COMBO_PATH)), "1");
    EXPECT_EQ(o.m.app.value(TOPIC_META_FORM_PATH + "/Label Field"), "Beta");

    // Another project starts at its first topic.
    o.f.write("site/projects/solo/.quillmark", R"({"build": {"topics": [{"slug": "s"}, {"slug": "t"}]}})");
    open_config(o.m.c, o.f.solo);
    // The index is not carried over from the project before. Solo has a topic 1 as well, so
    // limiting the old index to the list would have shown that one.
    EXPECT_EQ(shown_topic(*o.m.c), 0u);
}

TEST(TopicsPanel, UnsavedTopicTextIsAskedAboutBeforeSwitching) {
    OpenLone o(THREE);
    o.f.write("lone/src/docs/a.md", "# A\n");
    o.f.write("lone/src/docs/b.md", "# B\n");
    o.m.c->project_frame->reload();
    // Text in the file editor is treated differently from the fields: a switch saves a field
    // without asking, but asks about this text.
    o.m.type(EDITOR, "# A, edited\n");
    Lumora::dispatch_event(o.m.app, TOPIC_COMBO_PATH, "select:1");
    EXPECT_EQ(testsupport::text_or_none(o.m.app.selected(TOPIC_COMBO_PATH)), "0");  // put back while asking
    EXPECT_EQ(o.m.text(CONFIRM + "/Body/Message"),
              "The Topics editor has unsaved changes. Switching topics will discard them.");
    o.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(shown_topic(*o.m.c), 0u);
    EXPECT_EQ(o.m.app.value(EDITOR), "# A, edited\n");
    // Cancel has settled nothing, so the same switch asks again, and this time the text is given
    // up.
    Lumora::dispatch_event(o.m.app, TOPIC_COMBO_PATH, "select:1");
    o.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_EQ(shown_topic(*o.m.c), 1u);
    EXPECT_EQ(o.m.app.value(EDITOR), "# B\n");
    // Read from disk, as Discard must change what the editor shows without writing the draft.
    EXPECT_EQ(o.f.read((o.f.dir / "lone/src/docs/a.md").string()), "# A\n");
}

TEST(TopicsPanel, AddTopicFillsTheSlugFromTheLabelUntilTheSlugIsTyped) {
    OpenLone o;
    o.m.click(TOPICS_PANEL_PATH + "/Selector Row/Add Button");
    EXPECT_FALSE(o.m.hidden(DIALOG));
    // The rows run one after another in the same dialog, so each starts from what the one before
    // left and their order is part of the test. The slug and source are the values expected after
    // the typing.
    struct Step {
        std::string editor, text, slug, source;
    } steps[] = {
        {"Label Editor", "Getting Started!", "getting-started", "guides/getting-started.md"},
        {"Slug Editor", " intro ", " intro ", "guides/intro.md"},  // typed: trimmed for the file, kept as typed
        {"Label Editor", "Other", " intro ", "guides/intro.md"},
        {"Slug Editor", "", "", ""},  // cleared: the label fills it again
        {"Label Editor", "Two Words", "two-words", "guides/two-words.md"},
        {"Slug Editor", "../Up Here", "../Up Here", "guides/up-here.md"},  // the file name is made safe
        {"Source Row/Source Editor", "mine.md", "../Up Here", "mine.md"},
        {"Slug Editor", "z", "z", "mine.md"},  // a typed source stays
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.editor + " " + s.text);
        o.m.type(BODY + "/" + s.editor, s.text);
        // Both values are checked after every row, since typing in one field may fill another or
        // must leave it alone.
        EXPECT_EQ(o.m.app.value(BODY + "/Slug Editor"), s.slug);
        EXPECT_EQ(o.m.app.value(BODY + "/Source Row/Source Editor"), s.source);
    }
    // Reopening clears everything and hands the fields back to the automatic filling.
    o.m.click(DIALOG + "/Titlebar/Exit Button");
    o.m.click(TOPICS_PANEL_PATH + "/Selector Row/Add Button");
    for (const char* editor :
         {"Label Editor", "Slug Editor", "Title Editor", "Intro Editor", "Source Row/Source Editor"})
        EXPECT_EQ(o.m.app.value(BODY + "/" + editor), "") << editor;
    // Slug and source had both been typed in before the dialog was closed. That the label fills
    // the source again shows that this was forgotten too, and not just the text.
    o.m.type(BODY + "/Label Editor", "Again");
    EXPECT_EQ(o.m.app.value(BODY + "/Source Row/Source Editor"), "guides/again.md");

    // Browse starts in the source root (no guides folder yet) and enters the pick relative to it.
    o.f.write("lone/src/notes/n.md", "n");
    // The picker takes its answer from this list, so the answer is put there before the click that
    // opens it.
    o.m.pick_answers.push_back((o.f.dir / "lone/src/notes/n.md").string());
    o.m.click(BODY + "/Source Row/Browse Button");
    // Stops the test before picks[0] would read from an empty list.
    ASSERT_EQ(o.m.picks.size(), 1u);
    EXPECT_EQ(o.m.picks[0].start_dir, (o.f.dir / "lone/src").string());
    EXPECT_EQ(o.m.app.value(BODY + "/Source Row/Source Editor"), "notes/n.md");
    // A picked source counts as typed: the new slug does not turn it into guides/again-2.md.
    o.m.type(BODY + "/Slug Editor", "again-2");
    EXPECT_EQ(o.m.app.value(BODY + "/Source Row/Source Editor"), "notes/n.md");
}

TEST(TopicsPanel, CreateWritesTheManifestAndStartsTheFile) {
    OpenLone o;
    o.add("Getting Started!");
    EXPECT_TRUE(o.m.hidden(DIALOG));
    // With just a label given, the title repeats it and "intro" is left out instead of being
    // written empty.
    EXPECT_EQ(
        o.f.read(o.manifest),
        "{\n  \"format\": 1,\n  \"build\": {\n    \"topics\": [\n      {\n        \"slug\": \"getting-started\",\n"
        "        \"label\": \"Getting Started!\",\n        \"title\": \"Getting Started!\",\n"
        "        \"source\": \"guides/getting-started.md\"\n      }\n    ]\n  }\n}\n");
    // The heading keeps the exclamation mark, which the slug and the file name have lost.
    EXPECT_EQ(o.f.read((o.f.dir / "lone/src/guides/getting-started.md").string()), "# Getting Started!\n");
    EXPECT_EQ(o.m.app.value(EDITOR), "# Getting Started!\n");
    EXPECT_FALSE(o.m.hidden(REMOVE));

    // A second one with title, intro and an existing source: the file is left as it is.
    o.f.write("lone/src/guides/more.md", "kept");
    o.m.click(TOPICS_PANEL_PATH + "/Selector Row/Add Button");
    o.m.type(BODY + "/Label Editor", "More");
    // The spaces around the title are there to be trimmed, as the entry below shows.
    o.m.type(BODY + "/Title Editor", " More things ");
    o.m.type(BODY + "/Intro Editor", "Intro");
    o.m.click(BODY + "/Actions/Create Button");
    const ordered_json second = apptest::read_json(o.manifest)["build"]["topics"][1];
    EXPECT_EQ(second.dump(),
              R"({"slug":"more","label":"More","title":"More things","intro":"Intro","source":"guides/more.md"})");
    EXPECT_EQ(o.f.read((o.f.dir / "lone/src/guides/more.md").string()), "kept");
    // The new topic goes to the end of the list and is shown at once.
    EXPECT_EQ(shown_topic(*o.m.c), 1u);
    EXPECT_EQ(o.m.app.value(EDITOR), "kept");

    // Refusals: a slug already there, a slug without letters, a source out of the root, empty fields.
    struct Refusal {
        // An empty slug or source means the row does not touch that field and takes the automatic
        // value. So "More" runs into the slug "more" of the second topic without a slug being
        // typed.
        std::string label, slug, source, message;
    } refusals[] = {
        {"More", "", "", "Topic 'more' already exists."},
        {"X", "!!", "", "The slug needs letters or digits: !!"},
        {"Y", "", "../../y.md", "../../y.md lies outside the project's source root."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        // The dialog is still open after a refusal. Pressing Add again gives the next row empty
        // fields; otherwise the typed "!!" would still be the slug in the third row.
        o.m.click(TOPICS_PANEL_PATH + "/Selector Row/Add Button");
        o.m.type(BODY + "/Label Editor", r.label);
        if (!r.slug.empty()) o.m.type(BODY + "/Slug Editor", r.slug);
        if (!r.source.empty()) o.m.type(BODY + "/Source Row/Source Editor", r.source);
        o.m.click(BODY + "/Actions/Create Button");
        // A refusal leaves the dialog open behind the message, so the input can be corrected.
        EXPECT_FALSE(o.m.hidden(DIALOG));
        EXPECT_EQ(o.m.text("App/Message Dialog/Titlebar/Title"), "Couldn't Add Topic");
        EXPECT_EQ(o.m.text("App/Message Dialog/Body/Message"), r.message);
        o.m.click("App/Message Dialog/Body/OK Button");
    }
    // Two steps up from lone/src is the test folder, so this is where ../../y.md would have been
    // created.
    EXPECT_FALSE(fs::exists(o.f.dir / "y.md"));
    o.m.type(BODY + "/Label Editor", " ");
    o.m.click(BODY + "/Actions/Create Button");  // a blank label: named, nothing written
    EXPECT_EQ(o.m.text("App/Message Dialog/Body/Message"), "A label is required.");
    // Still the two topics from above, so neither the three refusals nor the blank label added
    // one.
    EXPECT_EQ(apptest::read_json(o.manifest)["build"]["topics"].size(), 2u);
}

TEST(TopicsPanel, RemoveKeepsTheFile) {
    OpenLone o(THREE);
    o.f.write("lone/src/docs/d.md", "# D\n");
    Lumora::dispatch_event(o.m.app, TOPIC_COMBO_PATH, "select:3");
    o.m.click(REMOVE);
    // This entry has neither a label nor a slug, so the question says "this topic", although the
    // combo calls it "Topic 4".
    EXPECT_EQ(o.m.text(CONFIRM + "/Body/Message"),
              "Remove topic 'this topic' from this project? The Markdown file stays on disk.");
    o.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // The last topic was removed, so index 3 falls back to the new last one, 2.
    EXPECT_EQ(shown_topic(*o.m.c), 2u);
    EXPECT_EQ(apptest::read_json(o.manifest)["build"]["topics"].size(), 3u);
    EXPECT_TRUE(fs::exists(o.f.dir / "lone/src/docs/d.md"));
    Lumora::dispatch_event(o.m.app, TOPIC_COMBO_PATH, "select:0");
    o.m.click(REMOVE);
    EXPECT_EQ(o.m.text(CONFIRM + "/Body/Message"),
              "Remove topic 'Alpha' from this project? The Markdown file stays on disk.");
    o.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // After removing the first, index 0 stays and now means the topic that moved up, "b".
    EXPECT_EQ(shown_topic(*o.m.c), 0u);
    EXPECT_EQ(o.labels(), (std::vector<std::string>{"b", "7"}));
}
