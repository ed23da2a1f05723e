/*
 * Rebuilds a Markdown text so that its local images point at copies in the output folder. The
 * scanner delivers the references in order, each target is resolved to a file inside the root or
 * to none, and the file is copied before the reference is written anew. Results are remembered per
 * target within a call and per file in CopiedResources. That record does not hold the output
 * folder, so share it only between calls that write to the same one.
 */
#include "docengine/pages/markdown_resources.h"

#include "common/paths.h"
#include "docengine/pages/engine_log.h"
#include "docengine/pages/image_references.h"

#include <map>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The prefix is compared at position 0 only. "//host/a.png" counts as external, so a rooted target
// that reaches the candidates starts with a single slash.
bool is_external(const std::string& target) {
    for (const char* prefix : {"http://", "https://", "//", "data:", "mailto:"})
        if (target.rfind(prefix, 0) == 0) return true;
    return false;
}

// The error_code overload turns a failed check into false instead of an exception.
bool is_regular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::string strip_link_suffix(const std::string& target) { return target.substr(0, target.find_first_of("#?")); }

// The first regular file inside the root wins. For "/img/a.png?x" and the folder docs on a POSIX
// system, the order is /img/a.png, docs/img/a.png, docs/a.png. A refused candidate does not stop
// the search, so file and refused can both be set.
ResolvedResource resolve_resource_path(const fs::path& folder, const std::string& target, const fs::path& root) {
    ResolvedResource result;
    std::string path = strip_link_suffix(target);
    if (path.empty() || is_external(path)) return result;
    std::vector<fs::path> candidates{folder / path};
    if (path.front() == '/') candidates.push_back(folder / path.substr(1));
    candidates.push_back(folder / fs::path(path).filename());
    for (const fs::path& candidate : candidates) {
        if (!is_regular(candidate)) continue;
        if (!confine_real_path(root, candidate)) {
            if (result.refused.empty()) result.refused = candidate;
            continue;
        }
        result.file = candidate;
        return result;
    }
    return result;
}

std::string copy_markdown_resources(Logger& logger, const std::string& markdown, const std::string& source_path,
                                    const std::string& output_dir, const fs::path& root, CopiedResources* copied) {
    const fs::path folder = fs::path(source_path).parent_path();
    CopiedResources own;
    CopiedResources& files = copied ? *copied : own;
    // One text may name one file many times: each target is resolved (and a refusal logged) once.
    std::map<std::string, ResolvedResource> resolved_targets;
    std::string out;
    out.reserve(markdown.size());
    std::size_t written = 0;
    ImageReferenceScanner scanner(markdown);
    while (auto ref = scanner.next()) {
        // Everything before written already has its counterpart in out, so each pass must append
        // both the gap and the reference.
        out.append(markdown, written, ref->begin - written);
        written = ref->end;
        const std::string target = markdown.substr(ref->target_begin, ref->target_end - ref->target_begin);
        auto [found_target, first_use] = resolved_targets.try_emplace(target);
        if (first_use) found_target->second = resolve_resource_path(folder, target, root);
        const ResolvedResource& resolved = found_target->second;
        std::string new_target = target;
        if (!resolved.file.empty()) {
            const std::string name = resolved.file.filename().string();
            // A failed copy is recorded as well, so it is neither retried nor logged again.
            if (files.files.count(resolved.file) == 0) {
                std::error_code ec;
                fs::copy_file(resolved.file, fs::path(output_dir) / name, fs::copy_options::overwrite_existing, ec);
                if (ec)
                    engine_log(logger).error("Failed to copy resource " + resolved.file.string() + ": " + ec.message());
                else
                    engine_log(logger).info("Copied resource: " + name);
                files.files.emplace(resolved.file, !ec);
            }
            new_target = name;
        } else if (!resolved.refused.empty() && first_use) {
            engine_log(logger).error("Resource outside the source root not copied: " + resolved.refused.string());
        }
        const bool found = !resolved.file.empty();
        // An img tag keeps its other attributes, since only the target is replaced. A wiki embed
        // always becomes Markdown, even when no file was found: ![[a.png|Cap]] turns into
        // ![Cap](a.png). A Markdown image without a file stays exactly as written.
        switch (ref->kind) {
        case ImageReference::Kind::HtmlImage:
            out.append(markdown, ref->begin, ref->target_begin - ref->begin);
            out += new_target;
            out.append(markdown, ref->target_end, ref->end - ref->target_end);
            break;
        case ImageReference::Kind::WikiEmbed:
            out += "![" + ref->label + "](" + new_target + ")";
            break;
        case ImageReference::Kind::MarkdownImage:
            if (found)
                out += "![" + ref->label + "](" + new_target + ")";
            else
                out.append(markdown, ref->begin, ref->end - ref->begin);
            break;
        }
    }
    out.append(markdown, written, std::string::npos);
    return out;
}

}  // namespace Quillmark
