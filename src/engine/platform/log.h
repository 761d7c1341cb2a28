#pragma once
#include <string>

namespace eng::log {

// Diagnostic log on spdlog: stderr and, once a data directory is known, a log file in it.
// Never shown to the player.
void Init(const std::string& logFilePath = "");  // empty: stderr only
void Info(const std::string& msg);
void Warning(const std::string& msg);
void Error(const std::string& msg);
// An error kept in the log file only: for what the program has already told the person in its own words.
void FileOnlyError(const std::string& msg);

}  // namespace eng::log
