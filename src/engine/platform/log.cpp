#include "engine/platform/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <vector>

namespace eng::log {

namespace {

constexpr const char* kLoggerName = "main";
constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

std::shared_ptr<spdlog::logger> Make(std::vector<spdlog::sink_ptr> sinks) {
    auto logger = std::make_shared<spdlog::logger>(kLoggerName, sinks.begin(), sinks.end());
    logger->set_pattern(kPattern);
    logger->set_level(spdlog::level::info);
    // Every line reaches the file at once, so a crash or a kill keeps the lines that led to it.
    logger->flush_on(spdlog::level::info);
    spdlog::drop(kLoggerName);
    spdlog::register_logger(logger);
    return logger;
}

constexpr const char* kFileLoggerName = "file";

// The file sink alone, or no sink while there is no log file.
std::shared_ptr<spdlog::logger>& FileLogger() {
    static std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>(kFileLoggerName);
    return logger;
}

std::shared_ptr<spdlog::logger>& Current() {
    static std::shared_ptr<spdlog::logger> logger = Make({std::make_shared<spdlog::sinks::stderr_sink_mt>()});
    return logger;
}

}  // namespace

void Init(const std::string& logFilePath, bool echo) {
    std::vector<spdlog::sink_ptr> fileSinks;
    std::string failure;
    if (!logFilePath.empty()) {
        try {
            fileSinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFilePath, false));
        } catch (const spdlog::spdlog_ex& e) {
            failure = e.what();
        }
    }
    auto file = std::make_shared<spdlog::logger>(kFileLoggerName, fileSinks.begin(), fileSinks.end());
    file->set_pattern(kPattern);
    file->flush_on(spdlog::level::info);
    FileLogger() = std::move(file);
    std::vector<spdlog::sink_ptr> sinks = fileSinks;
    if (echo) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    // Made first, so the registry ends up holding the logger in use, not the first-use default.
    auto& current = Current();
    current = Make(std::move(sinks));
    if (!failure.empty()) Warning("cannot open the log file: " + failure);
}

std::string Printable(const std::string& text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool lineBreak = c == '\n' || c == '\t';
        if ((c < 0x20 && !(keepLineBreaks && lineBreak)) || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A message may carry what outside input held (a script's line, a path): never a terminal's control codes.
void Info(const std::string& msg) { Current()->info(Printable(msg)); }
void Warning(const std::string& msg) { Current()->warn(Printable(msg)); }
void Error(const std::string& msg) { Current()->error(Printable(msg)); }
void FileOnlyError(const std::string& msg) { FileLogger()->error(Printable(msg)); }

}  // namespace eng::log
