// Logger of quillmark-cli runs: counts errors and hands every message to a replaceable sink.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Quillmark {

inline constexpr const char* ANSI_RESET = "\x1b[0m";
inline constexpr const char* ANSI_BOLD = "\x1b[1m";
inline constexpr const char* ANSI_CYAN = "\x1b[36m";
inline constexpr const char* ANSI_GREEN = "\x1b[32m";
inline constexpr const char* ANSI_YELLOW = "\x1b[33m";
inline constexpr const char* ANSI_RED = "\x1b[31m";

class Logger {
public:
    enum class Level : int { Info = 0, Detail = 1, Error = 2 };
    using Sink = std::function<void(const std::string&, Level)>;

    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Counting and the sink call are one step under the mutex, so messages of parallel tasks never interleave.
    void log(const std::string& text, Level level);
    void info(const std::string& text) { log(text, Level::Info); }
    void detail(const std::string& text) { log(text, Level::Detail); }
    void error(const std::string& text) { log(text, Level::Error); }

    void set_sink(Sink new_sink);
    std::int64_t errors_logged() const;

private:
    Sink sink;
    std::int64_t error_count = 0;
    mutable std::mutex mutex;
};

// One part's lines through a Logger, each headed by the part's fixed prefix (such as "[Site] "). The prefix
// must outlive the log; a string literal does.
class PrefixedLog {
public:
    PrefixedLog(Logger& logger, const char* prefix) : target(&logger), prefix(prefix) {}

    void info(const std::string& text) const { target->info(prefix + text); }
    void detail(const std::string& text) const { target->detail(prefix + text); }
    void error(const std::string& text) const { target->error(prefix + text); }
    Logger& logger() const { return *target; }

private:
    Logger* target;
    const char* prefix;
};

// Plain text for a person: Info as is, Detail yellow on standard output, Error red on standard error.
void console_sink(const std::string& text, Logger::Level level);
// One "<letter>\t<line>" per line on standard output, the form the desktop configurator reads.
void porcelain_sink(const std::string& text, Logger::Level level);

}  // namespace Quillmark
