#include "docengine/parser/opening_include.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quillmark {
namespace {

// Each case: the text, the include lines it opens with ("name@line", "<name>@line" for angled), its guard.
TEST(OpeningIncludes, StopAtTheFirstLineThatCanChangeWhatFollows) {
    struct Case {
        const char* text;
        std::vector<std::string> includes;
        const char* guard;
    };
    const Case cases[] = {
        {"#pragma once\n// a note\n#include \"a.h\"\n#include <b/c.h>\nstruct X {};\n#include \"late.h\"\n",
         {"a.h@3", "<b/c.h>@4"}, ""},
        {"/* licence\n   #include \"commented.h\" */\n#ifndef LIB_H\n#define LIB_H\n#include \"a.h\"\n#endif\n", {"a.h@5"},
         "LIB_H"},
        {"#pragma once\n#ifndef LIB_HEADER_ONLY\n#  include \"lib.h\"\n#endif\n#include \"next.h\"\n", {"lib.h@3", "next.h@5"},
         ""},
        {"#pragma once\n#define SETTING 1\n#include \"a.h\"\n", {}, ""},
        {"#ifndef G\n#define G 1\n#include \"a.h\"\n", {}, ""},
        {"#pragma once\n#pragma GCC system_header\n#include \"a.h\"\n", {}, ""},
        {"#pragma once\nnamespace lib {}\n#include \"a.h\"\n", {}, ""},
        {"#pragma once\n#include \"a.h\"\n#include LIB_CONFIG\n#include \"b.h\"\n", {"a.h@2"}, ""},
        {"#pragma once\n#include \\\n  \"continued.h\"\n#include \"a.h\"\n", {"continued.h@2", "a.h@4"}, ""},
        {"const char* s = \"#include \\\"x.h\\\"\";\n", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the text itself tells which one failed.
        SCOPED_TRACE(c.text);
        const OpeningIncludes opening = opening_includes(c.text);
        std::vector<std::string> found;
        for (const OpeningInclude& include : opening.includes)
            found.push_back((include.quoted ? include.name : "<" + include.name + ">") + "@" + std::to_string(include.line));
        EXPECT_EQ(found, c.includes);
        EXPECT_EQ(opening.guard, c.guard);
    }
}

}  // namespace
}  // namespace Quillmark
