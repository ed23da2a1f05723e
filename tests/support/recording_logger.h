// A Logger whose every line is kept, for tests of what a step reports. Header only: test programs that
// use it link quillmark_common themselves.
#pragma once

#include "common/logger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

struct LogLine {
    Quillmark::Logger::Level level;
    std::string text;
};

class RecordingLogger {
public:
    using Level = Quillmark::Logger::Level;

    RecordingLogger() { listen_to(logger); }
    RecordingLogger(const RecordingLogger&) = delete;
    RecordingLogger& operator=(const RecordingLogger&) = delete;

    // Records the lines of another Logger too (the sink runs under that logger's mutex).
    void listen_to(Quillmark::Logger& other) {
        other.set_sink([this](const std::string& text, Level level) { lines.push_back({level, text}); });
    }

    std::vector<std::string> texts(Level level) const { return texts_starting(level, ""); }
    // The lines of one level that begin with the prefix, in order.
    std::vector<std::string> texts_starting(Level level, const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.level == level && line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
        return out;
    }
    bool logged(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) { return line.text == text; });
    }

    Quillmark::Logger logger;
    std::vector<LogLine> lines;
};

}  // namespace testsupport
