// The rebuild's shortcut for a batch of version files: what the batch is made from, and how it compares
// with what the last run recorded of it (site/builder/batch_records.h).
#include "common/executable_path.h"
#include "common/files.h"
#include "site/builder/builder_files.h"
#include "site/builder/downloads.h"
#include "site/builder/site_builder.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The name a change of this member of the page data is told by.
std::string data_part_name(const std::string& member) {
    // The build stamp is the day's date: pages name the day's stylesheets, so a new day renders them anew.
    if (member == "build") return "build stamp";
    return "page data " + json(member).dump();
}

}  // namespace

std::optional<std::string> SiteBuilder::program_part(std::string& why) {
    const std::lock_guard<std::mutex> lock(templates_guard);
    if (!program_print) {
        // A program is replaced whole, never written in place, so its size, time and inode tell it.
        const auto program = entry_stamp(executable_path(), true);
        program_print = program
                            ? text_digest("quillmark " QUILLMARK_VERSION " " + std::to_string(program->size) + " " +
                                          std::to_string(program->modified_ns) + " " + std::to_string(program->inode))
                            : "";
    }
    if (program_print->empty()) {
        why = "the program file cannot be read";
        return std::nullopt;
    }
    return *program_print;
}

std::optional<std::string> SiteBuilder::templates_part(std::string& why) {
    const std::lock_guard<std::mutex> lock(templates_guard);
    if (!templates_print) {
        // Includes resolve in the content folder or beside the including page; links leading out are refused.
        // What a template holds counts, not when it was last touched.
        std::string print = "templates " + real_folder(content_dir()).value_or(content_dir()).string() + "\n";
        std::string problem;
        std::error_code error;
        fs::recursive_directory_iterator walk(content_dir(), error), end;
        for (; !error && problem.empty() && walk != end; walk.increment(error)) {
            const std::string name = walk->path().lexically_relative(content_dir()).generic_string();
            const auto stamp = entry_stamp(walk->path(), true);
            std::string digest = stamp && !stamp->folder ? bytes_digest(walk->path(), true) : "";
            if (!stamp || (!stamp->folder && digest.empty())) problem = "the template " + name + " cannot be read";
            print += name + (stamp && stamp->folder ? " d" : " f " + digest);
            if (walk->is_symlink(error)) {
                // The walk does not enter a linked folder, so what it holds would go unseen.
                if (stamp && stamp->folder) problem = "the templates folder holds a linked folder, " + name;
                print += " -> " + fs::read_symlink(walk->path(), error).string();
            }
            print += "\n";
        }
        if (error && problem.empty()) problem = "the templates folder cannot be read";
        templates_print.emplace(problem.empty() ? text_digest(print) : "", problem);
    }
    if (templates_print->first.empty()) {
        why = templates_print->second;
        return std::nullopt;
    }
    return templates_print->first;
}

std::optional<std::string> SiteBuilder::version_batch_inputs(const fs::path& source, const fs::path& target,
                                                             const std::vector<fs::directory_entry>& listing,
                                                             const json& data, BatchRecord& now) {
    std::string why;
    const auto program = program_part(why);
    if (!program) return why;
    now.parts.emplace_back("program", *program);
    const auto templates = templates_part(why);
    if (!templates) return why;
    now.parts.emplace_back("templates", *templates);
    // Where the folders really are: the same site named by another path (absolute or relative, from another
    // working folder, through a link) makes the same pages.
    const auto real_source = real_folder(source);
    const auto real_target = real_folder(target);
    if (!real_source || !real_target) return std::string("its folders cannot be resolved");
    now.parts.emplace_back("source folder", text_digest(real_source->string()));
    now.parts.emplace_back("output folder", text_digest(real_target->string()));
    try {
        for (const auto& [member, value] : data.items())
            now.parts.emplace_back(data_part_name(member), text_digest(value.dump()));
    } catch (const std::exception&) {
        return std::string("its page data is not UTF-8 text");  // its pages render as ever
    }
    for (const fs::directory_entry& item : listing) {
        // What a link leads to can change without the link; such a folder is rendered every run.
        const std::string name = item.path().lexically_relative(source).generic_string();
        std::error_code error;
        if (item.is_symlink(error) || error) return name + " in the version folder is a symbolic link";
        auto stamp = entry_stamp(item.path());
        if (!stamp) return name + " in the version folder is neither a file nor a folder";
        now.sources.emplace_back(name, std::move(*stamp));
    }
    return std::nullopt;
}

std::optional<std::string> SiteBuilder::version_batch_change(const fs::path& source, const fs::path& target,
                                                             BatchRecord& now) const {
    if (!real_output_place(target / GENERATED_SENTINEL)) return "its folder in the output is reached through a link";
    const auto earlier = batch_records.earlier(target);
    // A record that holds nothing as a whole has its own line, once a run.
    if (!earlier) return batch_records.problem().empty() ? "it is not in the record of the last run" : "";
    if (std::string change = parts_change(*earlier, now); !change.empty()) return change;
    std::map<std::string, const EntryStamp*> recorded;
    for (const auto& [name, stamp] : earlier->sources) recorded.emplace(name, &stamp);
    for (const auto& [name, stamp] : now.sources)
        if (!recorded.count(name)) return name + " is new in the version folder";
    if (recorded.size() != now.sources.size()) {
        std::set<std::string> present;
        for (const auto& entry : now.sources) present.insert(entry.first);
        for (const auto& entry : earlier->sources)
            if (!present.count(entry.first)) return entry.first + " is gone from the version folder";
    }
    for (auto& [name, stamp] : now.sources)
        if (std::string change = stamp_change(source / name, *recorded.at(name), stamp, stamp); !change.empty())
            return name + " in the version folder " + change;
    for (const auto& [name, recorded] : earlier->written) {
        EntryStamp stamp;
        if (std::string change = entry_change(target / name, recorded, stamp); !change.empty())
            return name + " in the output " + change;
        now.written.emplace_back(name, std::move(stamp));
    }
    for (const auto& [name, recorded] : earlier->folders) {
        EntryStamp stamp;
        if (std::string change = entry_change(name.empty() ? target : target / name, recorded, stamp); !change.empty())
            return (name.empty() ? "its folder in the output " : name + " in the output ") + change;
    }
    return std::nullopt;
}

}  // namespace Quillmark
