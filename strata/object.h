// The base of the layout tree: a named object that owns its ordered children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "strata/listener_registry.h"

namespace Strata {

class SAttribute;

// Layer objects and attributes derive from this; an object's kind is told by its dynamic type only.
class SObject {
public:
    SObject();
    virtual ~SObject();
    SObject(const SObject&) = delete;
    SObject& operator=(const SObject&) = delete;

    const std::string& name() const;
    void set_name(std::string name);

    const std::vector<std::unique_ptr<SObject>>& children() const;
    // Moves on with every structural change, so that caches built on the children notice it.
    std::uint64_t children_revision() const;
    // Moves on whenever a child is renamed, so that indexes by name notice it at their next rebuild.
    std::uint64_t child_renames() const;
    SObject* parent() const;

    // Takes ownership and appends; returns the child.
    SObject* add_child(std::unique_ptr<SObject> child);
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::unique_ptr<SObject>(std::move(child))));
    }
    // The listed children take, in the given order, the positions that they held; the others stay.
    void reorder_children(const std::vector<SObject*>& order);
    SAttribute* add_attribute(std::string name);

    // Layer names joined by "/", then attribute names joined by ".".
    std::string path() const;

    ListenerRegistry& destroy_listeners();

private:
    std::vector<std::unique_ptr<SObject>> take_children();
    // Run first when a tree's top object goes: drops what points across the tree, so that nothing
    // run during the teardown reaches an object already gone.
    void prepare_teardown();

    struct Record;
    std::unique_ptr<Record> record_;
};

}  // namespace Strata
