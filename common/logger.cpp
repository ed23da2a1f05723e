/*
 * Counts and forwards messages under one mutex, and supplies two sinks that write them to the
 * standard streams, one coloured for people and one tagged by letter for a reading program.
 */
#include "common/logger.h"

#include <iostream>

namespace Quillmark {

void Logger::log(const std::string& text, Level level) {
    std::lock_guard<std::mutex> lock(mutex);
    if (level == Level::Error) ++error_count;
    // The sink runs with the mutex held, so it must not call back into the same Logger. Errors
    // count even without a sink.
    if (sink) sink(text, level);
}

void Logger::set_sink(Sink new_sink) {
    std::lock_guard<std::mutex> lock(mutex);
    // Swap so that the old sink is destroyed here, before the lock is released.
    Sink old = std::move(sink);
    sink = std::move(new_sink);
    old = nullptr;
}

std::int64_t Logger::errors_logged() const {
    std::lock_guard<std::mutex> lock(mutex);
    return error_count;
}

void console_sink(const std::string& text, Logger::Level level) {
    switch (level) {
    case Logger::Level::Info:
        std::cout << text << '\n';
        break;
    case Logger::Level::Detail:
        std::cout << ANSI_YELLOW << text << ANSI_RESET << '\n';
        break;
    case Logger::Level::Error:
        std::cerr << ANSI_RED << text << ANSI_RESET << '\n';
        break;
    }
}

void porcelain_sink(const std::string& text, Logger::Level level) {
    const char letter = level == Logger::Level::Error ? 'E' : level == Logger::Level::Detail ? 'A' : 'I';
    // The loop below writes nothing for empty text, so its single empty line is written here.
    if (text.empty()) {
        std::cout << letter << '\t' << '\n';
    } else {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::cout << letter << '\t';
            std::cout.write(text.data() + start, static_cast<std::streamsize>(end - start));
            std::cout << '\n';
            // Steps over the newline: "a\nb" gives two tagged lines, and "a\n" only one.
            start = end + 1;
        }
    }
    // Output to a pipe is usually buffered; flushing lets the reader see each message at once.
    std::cout.flush();
}

}  // namespace Quillmark
