#include "engine/platform/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <vector>

namespace eng::log {

namespace {

constexpr const char* kLoggerName = "main";

std::shared_ptr<spdlog::logger> Make(std::vector<spdlog::sink_ptr> sinks) {
    auto logger = std::make_shared<spdlog::logger>(kLoggerName, sinks.begin(), sinks.end());
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    // Every line reaches the file at once, so a crash or a kill keeps the lines that led to it.
    logger->flush_on(spdlog::level::info);
    spdlog::drop(kLoggerName);
    spdlog::register_logger(logger);
    return logger;
}

std::shared_ptr<spdlog::logger>& Current() {
    static std::shared_ptr<spdlog::logger> logger = Make({std::make_shared<spdlog::sinks::stderr_sink_mt>()});
    return logger;
}

}  // namespace

void Init(const std::string& logFilePath) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_sink_mt>()};
    std::string failure;
    if (!logFilePath.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFilePath, false));
        } catch (const spdlog::spdlog_ex& e) {
            failure = e.what();
        }
    }
    Current() = Make(std::move(sinks));
    if (!failure.empty()) Warning("cannot open the log file, logging to stderr only: " + failure);
}

void Info(const std::string& msg) { Current()->info(msg); }
void Warning(const std::string& msg) { Current()->warn(msg); }
void Error(const std::string& msg) { Current()->error(msg); }

}  // namespace eng::log
