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

void Info(const std::string& msg) { Current()->info(msg); }
void Warning(const std::string& msg) { Current()->warn(msg); }
void Error(const std::string& msg) { Current()->error(msg); }
void FileOnlyError(const std::string& msg) { FileLogger()->error(msg); }

}  // namespace eng::log
