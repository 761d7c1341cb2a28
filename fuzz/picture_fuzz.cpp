// Feeds arbitrary bytes to the picture checks and, when a picture passes them, to the image library as the
// drawing back end does: an SVG rasterised at the size it declares, any other picture decoded. A refused
// picture is fine; a crash, an allocation beyond the limits or a sanitizer report is a fault.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/drawing/picture_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    IMG_Init(IMG_INIT_PNG);
    // SDL keeps its error text in a buffer it allocates on the first error of a thread and never frees;
    // made here, it is not taken for a leak of the first input that fails to decode.
    SDL_SetError("ready");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte says which kind the file claims to be, as its name would.
    const bool svg = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    eng::Vec2 declared;
    const std::string why = svg ? eng::CheckSvgPicture(bytes, declared) : eng::CheckPngPicture(bytes);
    if (!why.empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(declared.x)),
                                               static_cast<int>(std::lround(declared.y)))
                         : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (s) SDL_FreeSurface(s);
    return 0;
}
