// An immutable text that render nodes share: one stored copy of each distinct text, counted.
#pragma once

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace Lumora {

// Reads as a const std::string. A render tree repeats the same class names, colours, paths and bindings
// in every list item and again in the last tree and the patches, so a copy is one pointer and a count;
// the empty text holds nothing. Equal stored texts share one entry, so comparing two is comparing pointers.
// Copies may cross threads; the store of entries is locked.
class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string_view text);
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    SharedText(std::string&& text);
    SharedText(const SharedText& other) noexcept : entry_(other.entry_) {
        if (entry_) hold(entry_);
    }
    SharedText(SharedText&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }
    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText() {
        if (entry_) release(entry_);
    }

    const std::string& str() const noexcept;
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    bool empty() const noexcept { return entry_ == nullptr; }
    std::size_t size() const noexcept { return str().size(); }
    std::size_t length() const noexcept { return str().size(); }
    const char* c_str() const noexcept { return str().c_str(); }
    const char* data() const noexcept { return str().data(); }
    char operator[](std::size_t index) const noexcept { return str()[index]; }
    char front() const noexcept { return str().front(); }
    char back() const noexcept { return str().back(); }
    void clear() noexcept { *this = SharedText(); }
    SharedText& operator+=(std::string_view tail) { return *this = SharedText(str() + std::string(tail)); }

    std::string substr(std::size_t position = 0, std::size_t count = std::string::npos) const {
        return str().substr(position, count);
    }
    std::size_t find(std::string_view text, std::size_t position = 0) const noexcept {
        return std::string_view(str()).find(text, position);
    }
    std::size_t find(char c, std::size_t position = 0) const noexcept { return str().find(c, position); }
    std::size_t rfind(std::string_view text, std::size_t position = std::string::npos) const noexcept {
        return std::string_view(str()).rfind(text, position);
    }
    std::size_t rfind(char c, std::size_t position = std::string::npos) const noexcept {
        return str().rfind(c, position);
    }
    int compare(std::string_view text) const noexcept { return std::string_view(str()).compare(text); }
    int compare(std::size_t position, std::size_t count, std::string_view text) const {
        return std::string_view(str()).compare(position, count, text);
    }
    bool starts_with(std::string_view text) const noexcept { return std::string_view(str()).starts_with(text); }
    bool ends_with(std::string_view text) const noexcept { return std::string_view(str()).ends_with(text); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.entry_ == b.entry_ || (a.entry_ && b.entry_ && !both_stored(a, b) && a.str() == b.str());
    }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return std::string_view(a.str()) == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
        return a.str() <=> b.str();
    }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept {
        return std::string_view(a.str()) <=> b;
    }
    friend std::strong_ordering operator<=>(const SharedText& a, const std::string& b) noexcept {
        return a.str() <=> b;
    }
    friend std::strong_ordering operator<=>(const SharedText& a, const char* b) noexcept {
        return std::string_view(a.str()) <=> b;
    }

    friend std::string operator+(const SharedText& a, std::string_view b) { return std::string(a.str()).append(b); }
    friend std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const SharedText& a, char b) { return a.str() + b; }
    friend std::string operator+(const SharedText& a, const SharedText& b) { return a.str() + b.str(); }
    friend std::string operator+(std::string_view a, const SharedText& b) { return std::string(a).append(b.str()); }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const SharedText& b) { return std::move(a.append(b.str())); }
    friend std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(char a, const SharedText& b) { return a + b.str(); }

    friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

    // A text of its own, not looked up in the store: for texts that seldom repeat, like node paths. Its
    // copies still share it; it equals a stored text of the same characters.
    static SharedText own(std::string text);

    // How many distinct texts are stored now (for tests).
    static std::size_t stored_count();

    struct Entry;  // the store's, opaque here

private:
    static bool both_stored(const SharedText& a, const SharedText& b) noexcept;
    static void hold(Entry* entry) noexcept;
    static void release(Entry* entry) noexcept;

    Entry* entry_ = nullptr;
};

}  // namespace Lumora

template <>
struct std::hash<Lumora::SharedText> {
    std::size_t operator()(const Lumora::SharedText& text) const noexcept {
        return std::hash<std::string_view>()(text.str());
    }
};
