// Ownership, order, revisions and paths of layout objects.
#include "strata/object.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/tree.h"

namespace Strata {

struct SObject::Record {
    std::string name;
    std::vector<std::unique_ptr<SObject>> children;
    std::uint64_t children_revision = 0;
    std::uint64_t child_renames = 0;
    SObject* parent = nullptr;
    ListenerRegistry destroy_listeners;
    // Set once the object's listeners have run and its children are gone, ahead of its deletion.
    bool dismantled = false;
};

SObject::SObject() : record_(std::make_unique<Record>()) {}

SObject::~SObject() {
    if (record_->dismantled) return;
    if (!record_->parent) prepare_teardown();
    record_->destroy_listeners.run();
    // The subtree goes from a list of open levels rather than by recursion, so that its depth costs no
    // stack. Each child is dismantled whole, first to last, before its next sibling, as a recursive
    // teardown would; it is deleted once its own children are gone, so that they still find it.
    struct Level {
        std::unique_ptr<SObject> owner;
        std::vector<std::unique_ptr<SObject>> children;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({nullptr, take_children()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.children.size()) {
            std::unique_ptr<SObject> done = std::move(level.owner);
            levels.pop_back();
            continue;
        }
        std::unique_ptr<SObject> child = std::move(level.children[level.next++]);
        if (auto* attribute = dynamic_cast<SAttribute*>(child.get())) attribute->release_links();
        child->record_->dismantled = true;
        child->record_->destroy_listeners.run();
        std::vector<std::unique_ptr<SObject>> grandchildren = child->take_children();
        levels.push_back({std::move(child), std::move(grandchildren)});
    }
}

std::vector<std::unique_ptr<SObject>> SObject::take_children() {
    // The children leave the list before they go, and the revision moves, so that nothing run while
    // they are destroyed finds one through this object or a cache built on it.
    std::vector<std::unique_ptr<SObject>> children = std::move(record_->children);
    record_->children.clear();
    ++record_->children_revision;
    return children;
}

const std::string& SObject::name() const { return record_->name; }

void SObject::set_name(std::string name) {
    if (name == record_->name) return;
    record_->name = std::move(name);
    if (record_->parent) ++record_->parent->record_->child_renames;
}

std::uint64_t SObject::child_renames() const { return record_->child_renames; }

const std::vector<std::unique_ptr<SObject>>& SObject::children() const { return record_->children; }

std::uint64_t SObject::children_revision() const { return record_->children_revision; }

SObject* SObject::parent() const { return record_->parent; }

SObject* SObject::add_child(std::unique_ptr<SObject> child) {
    SObject* raw = child.get();
    raw->record_->parent = this;
    record_->children.push_back(std::move(child));
    ++record_->children_revision;
    return raw;
}

void SObject::reorder_children(const std::vector<SObject*>& order) {
    // Only distinct current children take part; anything else in the list is ignored, so that no
    // child can end up owned twice.
    std::unordered_set<SObject*> current;
    for (const auto& child : record_->children) current.insert(child.get());
    std::vector<SObject*> placed;
    std::unordered_set<SObject*> listed;
    for (SObject* object : order)
        if (current.count(object) && listed.insert(object).second) placed.push_back(object);

    std::vector<std::unique_ptr<SObject>> old = std::move(record_->children);
    record_->children.clear();
    std::unordered_map<SObject*, std::unique_ptr<SObject>> taken;
    for (auto& child : old)
        if (listed.count(child.get())) taken[child.get()] = std::move(child);
    // The positions emptied above are exactly as many as the children placed.
    std::size_t next = 0;
    for (auto& child : old)
        record_->children.push_back(child ? std::move(child) : std::move(taken[placed[next++]]));
    ++record_->children_revision;
}

SAttribute* SObject::add_attribute(std::string name) {
    return add_child(std::make_unique<SAttribute>(std::move(name)));
}

std::string SObject::path() const {
    SObject* parent = record_->parent;
    if (!parent) return record_->name;
    if (auto* attribute = dynamic_cast<SAttribute*>(parent)) return attribute->path() + "." + record_->name;
    if (auto* layer = dynamic_cast<SLayer*>(parent)) {
        std::string prefix = layer_path(layer);
        return prefix.empty() ? record_->name : prefix + "/" + record_->name;
    }
    return record_->name;
}

ListenerRegistry& SObject::destroy_listeners() { return record_->destroy_listeners; }

void SObject::prepare_teardown() {
    // Bases and override caches may point at objects that go earlier in the teardown.
    std::vector<SObject*> pending{this};
    while (!pending.empty()) {
        SObject* object = pending.back();
        pending.pop_back();
        if (auto* layer = dynamic_cast<SLayer*>(object)) layer->forget_base();
        if (auto* attribute = dynamic_cast<SAttribute*>(object)) attribute->drop_override_cache();
        for (const auto& child : object->record_->children) pending.push_back(child.get());
    }
}

}  // namespace Strata
