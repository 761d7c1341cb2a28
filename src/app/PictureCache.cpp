/*
 * Keeps decoded pictures on disk as raw ARGB pixels, one entry for each source file and size, so a
 * later run can read them back without decoding. An entry holds a Header, the source's path and
 * then the rows without padding. Store writes that layout and Find reads it in the same order
 * through ReadHeader, so both sides must change together. Whatever does not match counts as a
 * miss.
 */
#include "app/PictureCache.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>


namespace app {

namespace {

constexpr char kMagic[8] = {'B', 'W', 'P', 'I', 'C', '0', '0', '1'};

// What the entry was made from; any difference makes it stale.
struct Header {
    char magic[8];
    // In ticks of the file system's clock; only ever compared for equality.
    std::int64_t modified;
    std::uint64_t length;
    std::int32_t w, h;
    std::uint32_t pathLength;
};

// Uses the error_code forms, so a source that is gone gives false instead of an exception: Find
// then misses and Store does nothing.
bool Source(const std::string& file, std::int64_t& modified, std::uint64_t& length) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    length = std::filesystem::file_size(file, ec);
    if (ec) return false;
    modified = static_cast<std::int64_t>(time.time_since_epoch().count());
    return true;
}

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

}  // namespace

std::string PictureCache::EntryPath(const std::string& file, int w, int h) const {
    char name[64];
    // Two paths can share a hash, so the name alone proves nothing; ReadHeader compares the full
    // path stored in the entry.
    std::snprintf(name, sizeof name, "%016zx-%dx%d.raw", std::hash<std::string>{}(file), w, h);
    return folder_ + "/" + name;
}

bool PictureCache::ReadHeader(std::FILE* in, const std::string& file, int& w, int& h) const {
    Header want{}, got{};
    if (!Source(file, want.modified, want.length) || std::fread(&got, sizeof got, 1, in) != 1) return false;
    // The path length is checked before any path is read, and the size limits keep damaged headers
    // from being accepted.
    if (std::memcmp(got.magic, kMagic, sizeof kMagic) != 0 || got.modified != want.modified ||
        got.length != want.length || got.w <= 0 || got.h <= 0 || got.w > 16384 || got.h > 16384 ||
        got.pathLength != file.size())
        return false;
    std::string path(file.size(), '\0');
    if (std::fread(path.data(), 1, path.size(), in) != path.size() || path != file) return false;
    w = got.w;
    h = got.h;
    return true;
}

SDL_Surface* PictureCache::Find(const std::string& file, int w, int h) const {
    if (!enabled() || w <= 0 || h <= 0) return nullptr;
    File in{std::fopen(EntryPath(file, w, h).c_str(), "rb")};
    int gotW = 0, gotH = 0;
    // ReadHeader leaves the file at the first pixel row, where the loop below goes on.
    if (!in.f || !ReadHeader(in.f, file, gotW, gotH) || gotW != w || gotH != h) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    bool ok = true;
    // Read row by row because the surface's pitch may be wider than w * 4. The finished surface
    // belongs to the caller.
    for (int y = 0; y < h && ok; ++y)
        ok = std::fread(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, 4, w, in.f) ==
             static_cast<std::size_t>(w);
    if (!ok) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

void PictureCache::Store(const std::string& file, const SDL_Surface* s) const {
    Header head{};
    if (!enabled() || !s || !Source(file, head.modified, head.length)) return;
    // Find always reads four bytes a pixel as ARGB8888, so other formats are converted first.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(s), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.w = argb->w;
    head.h = argb->h;
    head.pathLength = static_cast<std::uint32_t>(file.size());
    std::error_code ec;
    // A failure here needs no test: opening the part file then fails and ok stays false.
    std::filesystem::create_directories(folder_, ec);
    // Written aside and renamed, so a run killed half-way leaves no torn entry behind.
    const std::string target = EntryPath(file, argb->w, argb->h), part = target + ".part";
    bool ok = false;
    {
        File out{std::fopen(part.c_str(), "wb")};
        ok = out.f && std::fwrite(&head, sizeof head, 1, out.f) == 1 &&
             std::fwrite(file.data(), 1, file.size(), out.f) == file.size();
        for (int y = 0; y < argb->h && ok; ++y)
            ok = std::fwrite(static_cast<const char*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch, 4,
                             argb->w, out.f) == static_cast<std::size_t>(argb->w);
        // Closing flushes the last buffered bytes, so a full disk may show only here. It must come
        // before the rename, and clearing out.f stops the destructor from closing twice.
        if (out.f) ok = std::fclose(out.f) == 0 && ok;
        out.f = nullptr;
    }
    SDL_FreeSurface(argb);
    if (ok) std::filesystem::rename(part, target, ec);
    if (!ok || ec) std::filesystem::remove(part, ec);
}

}  // namespace app
