#pragma once
#include <string>

namespace eng::log {

// Diagnostic log on spdlog: a log file in the data directory once it is known, and stderr when echo is asked
// (before Init, stderr alone). Never shown to the player.
void Init(const std::string& logFilePath = "", bool echo = true);  // empty path: no file
// The text with every control character but newline and tab written as \xNN, so no outside input (a script's
// line, a path) reaches a terminal as an escape sequence; with keepLineBreaks false, newline and tab too.
std::string Printable(const std::string& text, bool keepLineBreaks = true);
void Info(const std::string& msg);
void Warning(const std::string& msg);
void Error(const std::string& msg);
// An error kept in the log file only: for what the program has already told the person in its own words.
void FileOnlyError(const std::string& msg);

}  // namespace eng::log
