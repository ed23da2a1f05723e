// Records of the panels that show one item of a list at a time through a selector (policies, topics) and
// of the Add dialogs that fill a slug and a file from a name.
#pragma once

#include <cstdint>
#include <string>

namespace Quillmark {

// The item a selector shows, kept across reloads of the same configuration.
struct SetSelection {
    std::uint64_t index = 0;
    std::uint64_t count = 0;
    std::string config_path;  // the configuration the index belongs to
};

// The slug follows the name, and the file the slug, until the user types them.
struct AddSetState {
    bool slug_edited = false;
    bool file_edited = false;
};

}  // namespace Quillmark
