#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct SDL_Surface;

namespace app {

// Rasterised pictures kept on disk between runs, so a start does not rasterise its SVG files again. An entry
// is keyed by the source file, the raster's size and the file's modification time and length: an edited file
// is rasterised afresh. A folder of "" keeps nothing; an entry that cannot be read is a miss.
class PictureCache {
public:
    explicit PictureCache(std::string folder = "") : folder_(std::move(folder)) {}
    bool enabled() const { return !folder_.empty(); }
    // The raster of `file` at w x h, or null; the caller frees it.
    SDL_Surface* Find(const std::string& file, int w, int h) const;
    // Keeps a raster of `file`. Failing to write loses nothing.
    void Store(const std::string& file, const SDL_Surface* s) const;

private:
    std::string EntryPath(const std::string& file, int w, int h) const;
    bool ReadHeader(std::FILE* in, const std::string& file, int& w, int& h) const;
    std::string folder_;
};

}  // namespace app
