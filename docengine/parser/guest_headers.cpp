/*
 * Judges from one parsed unit whether a header entered through a chain of includers reads as it
 * would in a unit of its own. UnitInclusions records the unit's inclusion stacks once, on
 * construction; first_entered tests one link of the chain against them, and reads_alike tests the
 * whole chain and then the text of what the guest reads. The files outside the guest come back as
 * a barred set. A CommentFence holding such a set can be installed per thread, and
 * check_comment_range marks it breached when a comment starts in a barred file.
 */
#include "docengine/parser/guest_headers.h"

#include "docengine/parser/clang_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <utility>

namespace Quillmark {

namespace {

thread_local CommentFence* current_fence = nullptr;

bool contains(const char* text, std::size_t size, const std::string& needle) {
    // An empty needle counts as absent; std::search would otherwise match it at the start of the
    // text.
    return !needle.empty() && std::search(text, text + size, needle.begin(), needle.end()) != text + size;
}

// Whether the file name `needle` is in `text` outside the spans that the preprocessor skipped.
bool contains_where_read(CXTranslationUnit unit, CXFile file, const char* text, std::size_t size, const std::string& needle) {
    if (!contains(text, size, needle)) return false;
    const std::vector<std::pair<unsigned, unsigned>> skipped = skipped_offsets(unit, file);
    for (const char* at = text; (at = std::search(at, text + size, needle.begin(), needle.end())) != text + size; ++at) {
        // Only as a whole file name: "type_mat4x4.hpp" does not name "mat4x4.hpp".
        if (at > text && at[-1] != '/' && at[-1] != '"' && at[-1] != '<' && at[-1] != '\\') continue;
        const auto offset = static_cast<unsigned>(at - text);
        // The whole name must lie within a skipped span to be ignored: with a span of 100 to 200,
        // a 10-character name at 150 ends at 160 and is skipped, while one at 195 counts as read.
        const bool read = std::none_of(skipped.begin(), skipped.end(),
                                       [&](const auto& span) { return span.first <= offset && offset + needle.size() <= span.second; });
        if (read) return true;
    }
    return false;
}

// An include line whose operand is neither quoted nor angled: the file it names cannot be told from the text.
bool has_computed_include(const char* text, std::size_t size) {
    // Skipped spans are scanned too, so a computed include in an inactive branch also gives true.
    for (std::size_t at = 0; at < size; ++at) {
        if (text[at] != '#') continue;
        std::size_t start = at;
        while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
        // The "#" must be the first non-blank of its line, which passes over "#" and "##" inside
        // macro bodies.
        if (start > 0 && text[start - 1] != '\n') continue;
        std::size_t i = at + 1;
        while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (size - i < 7 || std::strncmp(text + i, "include", 7) != 0) continue;
        i += 7;
        // A longer word such as "include_next" is not taken for "include".
        if (i < size && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) continue;
        while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < size && text[i] != '"' && text[i] != '<' && text[i] != '\n') return true;
    }
    return false;
}

}  // namespace

// Identifies a file by libclang's unique ID instead of its path, so that two spellings of one path
// compare equal. A null file or a failed lookup gives the value-initialised key.
FileKey file_key(CXFile file) {
    CXFileUniqueID id{};
    if (!file || clang_getFileUniqueID(file, &id) != 0) return {};
    return {id.data[0], id.data[1], id.data[2]};
}

UnitInclusions::UnitInclusions(CXTranslationUnit unit) : unit(unit) { clang_getInclusions(unit, note, this); }

void UnitInclusions::note(CXFile file, CXSourceLocation* stack, unsigned depth, CXClientData data) {
    if (depth == 0) return;  // the main file
    Entry entry;
    entry.file = file;
    entry.key = file_key(file);
    // stack[0] is the directive that entered this file and the last element lies in the outermost
    // file, so includers.front() is the direct includer and includers.back() the main file. Only
    // the direct directive's line is kept.
    for (unsigned k = 0; k < depth; ++k) {
        CXFile includer = nullptr;
        unsigned line = 0;
        clang_getFileLocation(stack[k], &includer, &line, nullptr, nullptr);
        entry.includers.push_back(file_key(includer));
        if (k == 0) entry.line = line;
    }
    static_cast<UnitInclusions*>(data)->entries.push_back(std::move(entry));
}

bool UnitInclusions::first_entered(const GuestLink& link) const {
    CXFile guest = clang_getFile(unit, link.path.c_str());
    CXFile includer = clang_getFile(unit, link.includer.c_str());
    if (!guest || !includer) return false;
    const FileKey guest_key = file_key(guest), includer_key = file_key(includer);
    const Entry* guest_entry = nullptr;
    for (const Entry& entry : entries)
        if (entry.key == guest_key) {
            // A second entry makes the answer false, since a single position could not be given
            // for the guest.
            if (guest_entry) return false;
            guest_entry = &entry;
        }
    if (!guest_entry || guest_entry->includers.front() != includer_key) return false;
    const unsigned line = guest_entry->line;
    if (std::find(link.opening_lines.begin(), link.opening_lines.end(), line) == link.opening_lines.end()) return false;
    for (const Entry& entry : entries)
        if (&entry != guest_entry && entry.includers.front() == includer_key && entry.line <= line) return false;
    return true;
}

// Tests links 0 to k, where chain[k] is the guest and chain.front().includer the host. `barred` is
// complete only when this returns true; after a failure it may hold earlier contents or a partial
// set, and `why` tells the reason.
bool UnitInclusions::reads_alike(const std::vector<GuestLink>& chain, std::size_t k, std::set<FileKey>& barred, std::string& why) const {
    for (std::size_t j = 0; j <= k; ++j)
        if (!first_entered(chain[j])) {
            why = "not the first file that " + chain[j].includer + " reads";
            return false;
        }
    CXFile guest_file = clang_getFile(unit, chain[k].path.c_str());
    // Its own unit reads it as a file of the library; one found through a system folder keeps no comments.
    if (!guest_file || clang_Location_isInSystemHeader(clang_getLocationForOffset(unit, guest_file, 0))) {
        why = "read as a system header";
        return false;
    }
    const FileKey guest = file_key(guest_file);
    // A macro is read wherever it stands; a file name counts only in an include line that was read.
    std::vector<std::string> macros = {"__INCLUDE_LEVEL__", "__BASE_FILE__"}, file_names;
    // Inside the chain the includers' guards are already defined, in the guest's own unit they are
    // not; text that names one could therefore read differently in the two.
    for (std::size_t j = 0; j <= k; ++j) {
        file_names.push_back(std::filesystem::path(chain[j].includer).filename().string());
        if (!chain[j].includer_guard.empty()) macros.push_back(chain[j].includer_guard);
    }
    // Files that a precompiled preamble brought in came before the host; the guest's own unit reads them too.
    const FileKey host = file_key(clang_getFile(unit, chain.front().includer.c_str()));
    FileKey main{};
    bool found = false;
    for (const Entry& entry : entries)
        if (entry.key == host) {
            // The outermost file of the host's first entry marks which entries belong to the same
            // reading; those with another one are neither barred nor searched below.
            main = entry.includers.back();
            found = true;
            break;
        }
    if (!found) {
        why = "the host is not among the unit's files";
        return false;
    }
    barred.clear();
    for (const Entry& entry : entries) {
        if (entry.includers.back() != main) continue;
        // Inside means the guest itself or a file with the guest anywhere on its inclusion stack.
        const bool inside = entry.key == guest ||
                            std::find(entry.includers.begin(), entry.includers.end(), guest) != entry.includers.end();
        if (!inside) {
            barred.insert(entry.key);
            continue;
        }
        std::size_t size = 0;
        const char* text = clang_getFileContents(unit, entry.file, &size);
        if (!text) {
            why = "a file it reads has no text";
            return false;
        }
        // This is a plain substring search over the whole text, so a mention in a comment or
        // within a longer identifier also refuses the guest.
        for (const std::string& name : macros)
            if (contains(text, size, name)) {
                why = "what it reads names " + name;
                return false;
            }
        for (const std::string& name : file_names)
            if (contains_where_read(unit, entry.file, text, size, name)) {
                why = "what it reads names " + name;
                return false;
            }
        if (has_computed_include(text, size)) {
            why = "what it reads has a computed include";
            return false;
        }
    }
    return true;
}

// Stores the pointer for the calling thread only, without taking ownership: the fence must outlive
// its use, and null switches the check off.
void set_comment_fence(CommentFence* fence) { current_fence = fence; }

void check_comment_range(CXSourceRange range) {
    if (!current_fence || clang_Range_isNull(range)) return;
    CXFile file = nullptr;
    clang_getFileLocation(clang_getRangeStart(range), &file, nullptr, nullptr, nullptr);
    // Only the start of the range is looked at. The flag is set and never cleared here, so one hit
    // stays visible through later calls.
    if (current_fence->barred && current_fence->barred->count(file_key(file)) != 0) current_fence->breached = true;
}

}  // namespace Quillmark
