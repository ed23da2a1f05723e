// What the parse of one file is handed beyond its path on the shared road, and what it gives back: the
// precompiled preamble its unit begins with, and the headers its unit may document besides its own. The plain
// road hands an empty plan. No libclang here.
#pragma once

#include "docengine/model/api_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quillmark {

struct UnitPlan {
    // The precompiled header of shared include lines (SharedPreamble) that the unit is parsed after, or "" for
    // none; the file's own unit begins with those lines. The preamble's declarations are never walked.
    std::string preamble;
    struct Guest {
        std::string path;
        // The preamble that the guest's own unit would load: only the same one reads the same.
        std::string preamble;
    };
    // The file's opening include, that one's, and so on (see CppParser::parse_unit).
    std::vector<Guest> guests;
};

struct UnitResult {
    ParseResult result;
    std::uint64_t unit_bytes = 0;  // the memory the translation unit held; 0 when none was built
    // By UnitPlan::guests: a result where the unit proved it reads that guest as the guest's own unit does.
    std::vector<std::optional<ParseResult>> guests;
};

}  // namespace Quillmark
