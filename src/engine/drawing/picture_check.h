#pragma once
#include <cstddef>
#include <string>

#include "engine/platform/math.h"

namespace eng {

// What a picture file may be before it is decoded: a picture larger than this on a side is refused rather
// than handed to the image library, which would try to allocate and fill it.
constexpr int kMaxPictureSide = 4096;
constexpr std::size_t kMaxPictureBytes = 16u << 20;

// Checks of a picture's own text, before any decoding. Each gives "" when the picture may be decoded, else
// what is wrong with it; the SVG check also gives the size the picture declares.
std::string CheckSvgPicture(const std::string& text, Vec2& size);
std::string CheckPngPicture(const std::string& bytes);

}  // namespace eng
