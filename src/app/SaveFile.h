#pragma once
#include <string>

struct SDL_Surface;

namespace app {

// Writes a picture as PNG, every byte checked through to the file's close, so a full disk, a missing folder or
// a device that takes nothing (/dev/full) is found out: "" when it was written, else why not ("No space left
// on device"). A regular file left half written is removed.
std::string SavePng(SDL_Surface* picture, const std::string& path);

// The same for a text file (a document, a report).
std::string WriteTextFile(const std::string& path, const std::string& text);

}  // namespace app
