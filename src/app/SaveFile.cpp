#include "app/SaveFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

std::string Reason(int error) { return error ? std::strerror(error) : "the write failed"; }

// Opens, lets `write` fill the file, then flushes and closes it, each step checked.
template <class Write>
std::string WriteTo(std::FILE* f, const std::string& path, Write&& write) {
    std::string why = write(f);
    errno = 0;
    if (why.empty() && (std::fflush(f) != 0 || std::ferror(f))) why = Reason(errno);
    errno = 0;
    if (std::fclose(f) != 0 && why.empty()) why = Reason(errno);
    if (!why.empty()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    }
    return why;
}

// A new or plain file is written beside its path and put in its place once whole, so whoever watches for it
// (a script, a test) never finds half of it. Anything else (a device, a link, a file in a folder that takes
// no new file) is written where it is.
template <class Write>
std::string WriteChecked(const std::string& path, Write&& write) {
    std::error_code ec;
    const std::filesystem::file_status was = std::filesystem::symlink_status(path, ec);
    if (was.type() == std::filesystem::file_type::not_found || was.type() == std::filesystem::file_type::regular) {
        const std::string part = path + ".part";
        if (std::FILE* f = std::fopen(part.c_str(), "wbx")) {
            std::string why = WriteTo(f, part, write);
            if (why.empty()) {
                std::filesystem::rename(part, path, ec);
                if (ec) why = ec.message();
            }
            if (!why.empty() && std::filesystem::is_regular_file(part, ec)) std::filesystem::remove(part, ec);
            return why;
        }
    }
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return Reason(errno);
    return WriteTo(f, path, write);
}

}  // namespace

std::string SavePng(SDL_Surface* picture, const std::string& path) {
    if (!picture) return std::string("no picture: ") + SDL_GetError();
    return WriteChecked(path, [&](std::FILE* f) -> std::string {
        SDL_RWops* out = SDL_RWFromFP(f, SDL_FALSE);
        if (!out) return std::string("cannot write: ") + SDL_GetError();
        errno = 0;
        if (IMG_SavePNG_RW(picture, out, 1) != 0) return errno ? Reason(errno) : std::string(IMG_GetError());
        return std::ferror(f) ? Reason(errno) : std::string();
    });
}

std::string WriteTextFile(const std::string& path, const std::string& text) {
    return WriteChecked(path, [&](std::FILE* f) -> std::string {
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return Reason(errno);
        return {};
    });
}

}  // namespace app
