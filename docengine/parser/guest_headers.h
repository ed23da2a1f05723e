// Headers documented from another header's unit: one whose whole unit is how that unit begins.
// Private to the parser target.
#pragma once

#include <clang-c/Index.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace Quillmark {

// A link of a host's opening chain: `path` is what one of the opening include lines of `includer` (the host,
// or the guest before) brings in; `includer_guard` is the includer's guard macro, "" for none.
struct GuestLink {
    std::string path;
    std::string includer;
    std::vector<unsigned> opening_lines;
    std::string includer_guard;
};

using FileKey = std::array<unsigned long long, 3>;

// The files of a parsed unit, as the preprocessor entered them.
class UnitInclusions {
public:
    explicit UnitInclusions(CXTranslationUnit unit);

    // Whether the unit read guest `k` of `chain` as the guest's own unit reads itself: every link up to it
    // is the first file that its includer enters, entered once, from an opening line (those before it were
    // not read, or brought in what the preamble holds); and nothing the
    // guest reads names the headers before it on the chain (their guards, their file names: a guest that
    // includes its host back would find it already read) or the include depth. On true, `barred` holds the
    // files read outside the guest's inclusion: a comment found there belongs to a later declaration than
    // the guest's own unit has seen. On false, `why` says which.
    bool reads_alike(const std::vector<GuestLink>& chain, std::size_t k, std::set<FileKey>& barred, std::string& why) const;

private:
    struct Entry {
        CXFile file = nullptr;
        FileKey key{};
        std::vector<FileKey> includers;  // the innermost first
        unsigned line = 0;               // of the include line in the innermost includer
    };
    static void note(CXFile file, CXSourceLocation* stack, unsigned depth, CXClientData data);
    bool first_entered(const GuestLink& link) const;

    CXTranslationUnit unit;
    std::vector<Entry> entries;
};

FileKey file_key(CXFile file);

// While one is set on a thread, every comment that the extractor reads there is checked against it.
struct CommentFence {
    const std::set<FileKey>* barred = nullptr;
    bool breached = false;
};
void set_comment_fence(CommentFence* fence);
// Notes `range` (a comment's) with the fence of this thread, if any.
void check_comment_range(CXSourceRange range);

}  // namespace Quillmark
