/*
 * Prepares a page renderer for each test and answers what the tests ask about it. SetUp runs init,
 * which loads the fixture folders and turns messages logged meanwhile into test failures. After a
 * render, node() searches the last tree, while list(), text() and href() read the model, so a path
 * can have a text and still no node.
 */
#include "page_test_util.h"

#include "lumora/static_web/variant_css.h"
#include "strata/log.h"

namespace pagestest {

std::string fixture_path(const std::string& relative) {
    return std::string(QUILLMARK_TEST_DIR) + "/fixtures/" + relative;
}

std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    // The search goes on behind each match, so "aa" is counted once in "aaa". The needle must not
    // be empty, or the position would not move on.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

std::vector<std::string> entry_ids(const Lumora::ListEntries& entries) {
    std::vector<std::string> ids;
    for (const Lumora::ListEntry& entry : entries) ids.push_back(entry.id);
    return ids;
}

void RendererTest::SetUp() { ASSERT_TRUE(init()); }

bool RendererTest::init(const std::string& theme_key) {
    std::vector<std::string> messages;
    Strata::LogHook previous =
        Strata::set_strata_log_hook([&](const std::string& message) { messages.push_back(message); });
    bool ok = renderer.init(fixture_path("framework"), fixture_path("pages"), fixture_path("images"),
                            out.path().string(), theme_key);
    // The hook refers to the local messages, so the previous one must be back before this function
    // returns.
    Strata::set_strata_log_hook(std::move(previous));
    for (const std::string& message : messages) ADD_FAILURE() << "layout diagnostic: " << message;
    return ok;
}

const Lumora::ListEntries& RendererTest::list(const std::string& name) const { return renderer.model()->list(name); }

const Lumora::RenderNode* RendererTest::node(const std::string& path) const {
    if (!renderer.last_render_tree()) return nullptr;
    std::map<std::string, const Lumora::RenderNode*> index;
    Lumora::index_nodes_by_path(*renderer.last_render_tree(), index);
    auto found = index.find(path);
    return found == index.end() ? nullptr : found->second;
}

std::string RendererTest::text(const std::string& path) const {
    const std::string* text = renderer.model()->text_override(path);
    return text ? *text : std::string();
}

std::string RendererTest::href(const std::string& path) const {
    const std::string* href = renderer.model()->href_override(path);
    return href ? *href : std::string();
}

}  // namespace pagestest
