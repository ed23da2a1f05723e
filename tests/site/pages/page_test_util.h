// A page renderer loaded with the checked-in fixture: framework widgets and mounts, two themes, the page
// components, and an images folder. Layout diagnostics fail the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/pages/site_page_renderer.h"
#include "tests/support/test_support.h"

namespace pagestest {

using Quillmark::json;

std::string fixture_path(const std::string& relative);

// Occurrences of the needle in the text.
std::size_t count(const std::string& text, const std::string& needle);
// The list's entry ids in order.
std::vector<std::string> entry_ids(const Lumora::ListEntries& entries);

class RendererTest : public ::testing::Test {
protected:
    // Initialises the renderer with the fixture folders and the theme key; true when init succeeded.
    bool init(const std::string& theme_key = "Dark (Fixture)");
    void SetUp() override;

    const Lumora::ListEntries& list(const std::string& name) const;
    const Lumora::RenderNode* node(const std::string& path) const;  // in the last tree
    bool hidden(const std::string& path) const { return renderer.model()->is_hidden(path); }
    std::string text(const std::string& path) const;
    std::string href(const std::string& path) const;

    Quillmark::SitePageRenderer renderer;
    testsupport::TempDir out;
};

}  // namespace pagestest
