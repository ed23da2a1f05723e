// The store of shared texts: one entry per distinct text, removed with its last holder.
#include "lumora/core/shared_text.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <unordered_set>

namespace Lumora {

// Keeps texts in counted entries, so that equal stored texts share one entry and a SharedText is a
// single pointer. Constructors go through Store::acquire, which finds or adds an entry under the
// lock, while own makes an entry outside the store. Copies raise the count, and release lowers it
// and deletes the entry with its last holder. Empty texts have no entry at all.
struct SharedText::Entry {
    std::atomic<std::uint32_t> holders{1};
    bool stored = true;  // in the store, else a text of its own
    std::string text;
};

namespace {

using Entry = SharedText::Entry;

// These two overloads let the hash and the comparison treat a plain text and an entry alike, so a
// look-up needs no temporary Entry.
std::string_view text_of(std::string_view text) noexcept { return text; }
std::string_view text_of(const Entry* entry) noexcept { return entry->text; }

struct EntryHash {
    using is_transparent = void;
    template <typename Key>
    std::size_t operator()(const Key& key) const noexcept {
        return std::hash<std::string_view>()(text_of(key));
    }
};

struct EntryEqual {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const noexcept {
        return text_of(a) == text_of(b);
    }
};

// A holder copies or drops an entry that others hold too without the lock; the step from one holder to
// none and every look-up take it, so no look-up finds an entry that is being removed.
struct Store {
    std::mutex lock;
    std::unordered_set<Entry*, EntryHash, EntryEqual> entries;

    static Store& instance() {
        static Store* store = new Store;  // never destroyed: texts in statics may outlive it
        return *store;
    }

    template <typename Text>
    Entry* acquire(Text&& text) {
        std::lock_guard<std::mutex> guard(lock);
        // Searches through a view, so an rvalue string is moved from only when a new entry is
        // needed.
        if (auto found = entries.find(std::string_view(text)); found != entries.end()) {
            (*found)->holders.fetch_add(1, std::memory_order_relaxed);
            return *found;
        }
        auto* entry = new Entry;
        entry->text = std::string(std::forward<Text>(text));
        // The text must be set before the insertion, which hashes it, and must not change
        // afterwards.
        entries.insert(entry);
        return entry;
    }

    static void release(Entry* entry) noexcept {
        if (!entry->stored) {
            if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete entry;
            return;
        }
        std::uint32_t holders = entry->holders.load(std::memory_order_relaxed);
        // With three holders the count drops to two without the lock. A failed exchange reloads
        // holders, and the loop ends once this may be the last one.
        while (holders > 1)
            if (entry->holders.compare_exchange_weak(holders, holders - 1, std::memory_order_acq_rel)) return;
        Store& store = instance();
        std::lock_guard<std::mutex> guard(store.lock);
        // Another thread may have acquired the entry before the lock was taken, so the count
        // decides again here.
        if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        // Erasing hashes the entry's text, so it has to come before the delete.
        store.entries.erase(entry);
        delete entry;
    }
};

const std::string& empty_text() {
    static const std::string* text = new std::string;  // never destroyed, like the store
    return *text;
}

}  // namespace

SharedText::SharedText(std::string_view text) {
    if (!text.empty()) entry_ = Store::instance().acquire(text);
}

SharedText::SharedText(std::string&& text) {
    if (!text.empty()) entry_ = Store::instance().acquire(std::move(text));
}

void SharedText::hold(Entry* entry) noexcept { entry->holders.fetch_add(1, std::memory_order_relaxed); }

void SharedText::release(Entry* entry) noexcept { Store::release(entry); }

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    if (entry_ != other.entry_) {
        if (other.entry_) other.entry_->holders.fetch_add(1, std::memory_order_relaxed);
        if (entry_) Store::release(entry_);
        entry_ = other.entry_;
    }
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    // Without this test a move onto itself would release the entry and lose the text.
    if (this != &other) {
        if (entry_) Store::release(entry_);
        entry_ = other.entry_;
        other.entry_ = nullptr;
    }
    return *this;
}

SharedText SharedText::own(std::string text) {
    SharedText owned;
    if (text.empty()) return owned;
    owned.entry_ = new Entry;
    owned.entry_->stored = false;
    owned.entry_->text = std::move(text);
    return owned;
}

// Both texts must have an entry; operator== checks that first. Two stored texts with different
// entries are known to differ, so their characters need no comparison.
bool SharedText::both_stored(const SharedText& a, const SharedText& b) noexcept {
    return a.entry_->stored && b.entry_->stored;
}

const std::string& SharedText::str() const noexcept { return entry_ ? entry_->text : empty_text(); }

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }

// Leaves out empty texts and those made by own.
std::size_t SharedText::stored_count() {
    Store& store = Store::instance();
    std::lock_guard<std::mutex> guard(store.lock);
    return store.entries.size();
}

}  // namespace Lumora
