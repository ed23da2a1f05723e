// Name indexes over the children of one layout object, kept in step while children are only appended.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace Strata {

class SObject;
class SLayer;
class SAttribute;

// Follows the owner's children revision: appends since the last lookup are indexed one by one, any
// other structural change (or a child renamed since) rebuilds the index on the next lookup.
class ChildIndex {
public:
    // The last attribute child of exactly this name, or null.
    SAttribute* attribute(const SObject& owner, std::string_view name);
    // The first layer child of exactly this name, or null.
    SLayer* layer(const SObject& owner, std::string_view name);

private:
    void refresh(const SObject& owner);

    std::map<std::string, SAttribute*, std::less<>> attributes_;
    std::map<std::string, SLayer*, std::less<>> layers_;
    std::uint64_t revision_ = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t renames_ = 0;
    std::size_t indexed_ = 0;
};

}  // namespace Strata
