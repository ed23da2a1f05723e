// Shared texts: equal texts share one stored entry, which goes with its last holder, on any thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "lumora/core/render_node.h"
#include "lumora/core/shared_text.h"

namespace {

using Lumora::SharedText;

TEST(SharedText, EqualTextsShareOneEntryThatGoesWithItsLastHolder) {
    // The count covers the whole process and other holders may exist, so the tests compare with a
    // starting value instead of expecting 0.
    const std::size_t before = SharedText::stored_count();
    {
        SharedText a = std::string("shared-text-test/one");
        SharedText b("shared-text-test/one");
        SharedText c = std::string_view("shared-text-test/two");
        // Three holders but two different texts, so the store grows by two.
        EXPECT_EQ(SharedText::stored_count(), before + 2);
        // Equal addresses prove that the characters are shared and not merely equal.
        EXPECT_EQ(a.c_str(), b.c_str());
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);
        EXPECT_EQ(a, "shared-text-test/one");
        EXPECT_EQ(std::string("shared-text-test/one"), a);
        EXPECT_LT(a, c);
        EXPECT_EQ(a + "/x", "shared-text-test/one/x");
        // "one" is still held by `a`, so the count stays. Once `a` lets go below, its entry
        // disappears and just "two" is left.
        b = c;
        EXPECT_EQ(SharedText::stored_count(), before + 2);
        a = SharedText();
        EXPECT_EQ(SharedText::stored_count(), before + 1);
    }
    EXPECT_EQ(SharedText::stored_count(), before);
}

TEST(SharedText, TheEmptyTextHoldsNothing) {
    const std::size_t before = SharedText::stored_count();
    SharedText empty(""), unset;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, unset);
    EXPECT_EQ(empty.str(), "");
    EXPECT_EQ(SharedText::stored_count(), before);
    // Appending to a copy must give that copy a new text and leave the one it was copied from
    // empty.
    SharedText grown = empty;
    grown += "shared-text-test/grown";
    EXPECT_EQ(grown, "shared-text-test/grown");
    EXPECT_TRUE(empty.empty());
}

TEST(SharedText, AnOwnTextEqualsAStoredOneButStaysOutOfTheStore) {
    const std::size_t before = SharedText::stored_count();
    // own() makes a text that is shared by its copies but not entered in the store, so the count
    // does not move.
    SharedText own = SharedText::own("shared-text-test/path");
    EXPECT_EQ(SharedText::stored_count(), before);
    SharedText stored("shared-text-test/path");
    // Equality goes by content and is checked in both orders, as the two sides are held
    // differently.
    EXPECT_EQ(own, stored);
    EXPECT_EQ(stored, own);
    EXPECT_NE(own, SharedText::own("shared-text-test/other"));
    SharedText copy = own;
    EXPECT_EQ(copy.c_str(), own.c_str());
    EXPECT_TRUE(SharedText::own("").empty());
}

TEST(SharedText, ACopiedTreeSharesTheTextsOfTheOriginal) {
    Lumora::RenderNode card;
    card.path = SharedText::own("shared-text-test/Card");
    card.props.fill = "#ff102030";
    card.children.emplace_back().path = "shared-text-test/Card/Label";
    // Counted after the card is complete, so a change could come just from copying it.
    const std::size_t stored = SharedText::stored_count();
    Lumora::RenderNode copy = card;
    EXPECT_EQ(SharedText::stored_count(), stored);
    EXPECT_EQ(copy.children[0].path.c_str(), card.children[0].path.c_str());
    // Assigning replaces the text this copy refers to; the characters it shared with the original
    // are not written to.
    copy.children[0].path = "shared-text-test/Card/Other";
    EXPECT_EQ(card.children[0].path, "shared-text-test/Card/Label");
}

TEST(SharedText, ThreadsTakeAndDropTheSameTexts) {
    const std::size_t before = SharedText::stored_count();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Seven texts plus "other" are shared by four threads, so entries are found, created
            // and dropped by several threads at the same time.
            for (int i = 0; i < 20000; ++i) {
                SharedText text(std::string("shared-text-test/") + std::to_string(i % 7));
                SharedText copy = text;
                copy = SharedText("shared-text-test/other");
                SharedText own = SharedText::own(text.str());
                copy = own;
            }
        });
    // Joining comes before the count, since running threads may still hold texts. A thread
    // destroyed while joinable would also end the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(SharedText::stored_count(), before);
}

}  // namespace
