// Times the reference pages of generated API models of growing size, with no parse: every class has methods,
// fields, a nested enum and alias whose types name other classes, so each page looks names up in the link map.
// Usage: reference_pages_bench [classes ...] (default 500 1000 2000 4000); the best of three runs counts.
#include "common/files.h"
#include "docengine/pages/reference_pages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Quillmark;

namespace {

// Sets how many headers a model gets: 500 classes fill 50 headers, and 25 classes need three, the
// last holding five.
constexpr int CLASSES_PER_HEADER = 10;

// Wraps i into 0 to count - 1, so callers can name a class past the end: with count 500, 503 gives
// Class00003. Adding count before the second modulo brings a negative i into range too. count must
// not be zero.
std::string class_name(int i, int count) {
    char name[32];
    std::snprintf(name, sizeof name, "Class%05d", (i % count + count) % count);
    return name;
}

// The comment keeps its slashes, as it would stand in a header. A constructor passes an empty
// result and sets its flag afterwards.
FunctionInfo function(const std::string& name, const std::string& result, std::vector<ParamInfo> params) {
    FunctionInfo f;
    f.name = name;
    f.return_type = result;
    f.params = std::move(params);
    f.comment = "/// Does " + name + ".";
    return f;
}

// Headers are made first because the class loop indexes them by i / CLASSES_PER_HEADER. The
// include path only serves to form file names; no header is written to disk.
ApiModel make_model(int count, const fs::path& include) {
    ApiModel model;
    // Comparing the first class of header h with count rounds the number of headers up: for 25
    // classes h runs over 0, 1 and 2, so every class finds its header below.
    for (int h = 0; h * CLASSES_PER_HEADER < count; ++h) {
        HeaderInfo header;
        header.file = (include / ("module" + std::to_string(h) + ".h")).string();
        header.functions = {function("make" + std::to_string(h), class_name(h * CLASSES_PER_HEADER, count), {})};
        AliasInfo alias;
        alias.name = "Handle" + std::to_string(h);
        alias.target = class_name(h * CLASSES_PER_HEADER + 1, count) + "*";
        header.aliases = {alias};
        model.headers.push_back(std::move(header));
    }
    for (int i = 0; i < count; ++i) {
        ClassInfo info;
        info.name = class_name(i, count);
        info.comment = "/// Generated class number " + std::to_string(i) + ".";
        info.header = model.headers[static_cast<std::size_t>(i / CLASSES_PER_HEADER)].file;
        // Each class derives from the one before it, which makes one inheritance chain as long as
        // the model. Class 0 must stay without a base: its index -1 would wrap to the last class
        // and close the chain into a cycle.
        if (i > 0) info.bases = {class_name(i - 1, count)};
        // The types used here and below lie 1, 3, 5, 7 and 11 classes ahead, so many of them
        // belong to another header; near the end they wrap to the first classes.
        FunctionInfo ctor = function(info.name, "", {{"other", "const " + class_name(i + 7, count) + "&", ""}});
        ctor.is_constructor = true;
        info.methods = {ctor, function("next", class_name(i + 1, count), {}),
                        function("assign", "void", {{"value", "const " + class_name(i + 3, count) + "&", ""}}),
                        function("run", "Mode", {{"times", "int", "1"}, {"mode", "Mode", "Mode::Fast"}})};
        FieldInfo link;
        link.name = "link";
        link.type = class_name(i + 11, count) + "*";
        link.comment = "/// The linked one.";
        FieldInfo size;
        size.name = "size";
        size.type = "int";
        size.default_value = "0";
        info.fields = {link, size};
        // The run method above names this enum unqualified as its parameter and return type, and
        // its default is the first value.
        EnumInfo mode;
        mode.name = "Mode";
        mode.values = {{"Fast", "", ""}, {"Nice", "", ""}};
        info.enums = {mode};
        AliasInfo ptr;
        ptr.name = "Ptr";
        ptr.target = class_name(i + 5, count) + "*";
        info.aliases = {ptr};
        // The name must be recorded before the next line moves info away.
        model.headers[static_cast<std::size_t>(i / CLASSES_PER_HEADER)].classes.push_back(info.name);
        model.classes.push_back(std::move(info));
    }
    return model;
}

// Returns the seconds write_reference_pages takes; setting up the configuration and logger is left
// out. The pages go to root/out.
double run_once(const ApiModel& model, const fs::path& root) {
    ProjectConfig config;
    config.config_path = (root / ".quillmark-project").string();
    config.includes = {(root / "include").string()};
    config.output = (root / "out").string();
    config.name = "Bench";
    config.version = "1.0";
    Logger logger;  // no sink: the lines are dropped, as in a run nobody watches
    const auto start = std::chrono::steady_clock::now();
    write_reference_pages(model, config, logger);
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    // Text that is not a number becomes 0 and is skipped in the loop below; the default sizes
    // apply only when there are no arguments.
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {500, 1000, 2000, 4000};

    std::string error;
    const fs::path root = make_private_temp_dir("quillmark-pages-bench-", &error);
    if (root.empty()) {
        std::fprintf(stderr, "reference_pages_bench: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    for (int count : sizes) {
        if (count <= 0) continue;
        // The output is cleared per size, not per run: the first run writes into an empty place,
        // the next two over the pages already there.
        fs::remove_all(root / "out", ec);
        const ApiModel model = make_model(count, root / "include");
        double best = 0;
        for (int run = 0; run < 3; ++run) {
            const double seconds = run_once(model, root);
            // The first run sets best outright, since the starting 0 would otherwise win every
            // comparison.
            best = run == 0 ? seconds : std::min(best, seconds);
        }
        // Time per class stays about level while the cost grows linearly: 2 s for 4000 classes
        // prints 0.500 ms.
        std::printf("%6d classes  %8.3f s  %7.3f ms per class\n", count, best, best * 1000.0 / count);
    }
    fs::remove_all(root, ec);
    return 0;
}
