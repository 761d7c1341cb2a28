#include "engine/drawing/sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// The pixel rows or columns a filled edge at this coordinate starts on: the first pixel centre inside.
int PixelEdge(float v) { return static_cast<int>(std::ceil(v - 0.5f)); }

int Channel(float v) { return static_cast<int>(std::lround(Clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A colour laid over a pixel with straight alpha: what shows through it is the pixel's own share.
std::uint32_t Over(std::uint32_t dst, int r, int g, int b, int a) {
    if (a >= 255) return 0xff000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
    const float sa = static_cast<float>(a) / 255.0f, da = static_cast<float>(dst >> 24) / 255.0f;
    const float below = da * (1.0f - sa), outA = sa + below;
    if (outA <= 0.0f) return 0;
    // Rounded to the nearest (every value here is positive).
    auto mix = [&](int s, int shift) {
        const float d = static_cast<float>((dst >> shift) & 255u);
        return static_cast<std::uint32_t>((static_cast<float>(s) * sa + d * below) / outA + 0.5f) << shift;
    };
    return (static_cast<std::uint32_t>(outA * 255.0f + 0.5f) << 24) | mix(r, 16) | mix(g, 8) | mix(b, 0);
}

std::uint64_t Fnv(std::uint64_t h, std::int64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ static_cast<std::uint64_t>((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    return h;
}

// Frames are turned in steps of this many degrees, scaled in steps of 1/kScaleSteps pixel a unit; larger
// models are drawn as shapes.
constexpr float kTurnDegrees = 1.0f;
constexpr float kScaleSteps = 8.0f;
constexpr float kMaxPixelsPerUnit = 400.0f;
constexpr int kShelfStep = 8;

}  // namespace

bool ConvexRows(const Vec2* in, std::size_t n, std::vector<Vec2>& pts, std::vector<PixelRow>& rows) {
    rows.clear();
    pts.resize(n);
    for (std::size_t i = 0; i < n; ++i) pts[i] = {std::trunc(in[i].x), std::trunc(in[i].y)};
    float top = pts[0].y, bottom = top;
    for (std::size_t i = 1; i < n; ++i) top = std::min(top, pts[i].y), bottom = std::max(bottom, pts[i].y);
    const int first = PixelEdge(top), end = PixelEdge(bottom);
    for (int row = first; row < end; ++row) {
        const float y = static_cast<float>(row) + 0.5f;
        float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % n];
            if ((a.y <= y) == (b.y <= y)) continue;  // the edge does not cross this row's centre
            const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x), right = std::max(right, x);
        }
        const int x0 = PixelEdge(left), x1 = PixelEdge(right);
        if (x1 > x0) rows.push_back({x0, row, x1 - x0});
    }
    return !rows.empty();
}

bool RoundFrame(Vec2 ax, Vec2 ay, TurnedFrame& f) {
    const float sx = ax.Length(), sy = ay.Length();
    if (sx < 0.5f || sy < 0.5f || sx > kMaxPixelsPerUnit || sy > kMaxPixelsPerUnit) return false;
    if (std::fabs(Vec2::Dot(ax, ay)) > 0.01f * sx * sy) return false;  // sheared: not a turn and a scale
    const int steps = static_cast<int>(std::lround(360.0f / kTurnDegrees));
    int turn = static_cast<int>(std::lround(std::atan2(ax.y, ax.x) * kRadToDeg / kTurnDegrees)) % steps;
    if (turn < 0) turn += steps;
    const int qx = static_cast<int>(std::lround(sx * kScaleSteps)), qy = static_cast<int>(std::lround(sy * kScaleSteps));
    const bool mirrored = Vec2::Cross(ax, ay) < 0.0f;
    const Vec2 u = Rotate({1.0f, 0.0f}, static_cast<float>(turn) * kTurnDegrees);
    f.ax = u * (static_cast<float>(qx) / kScaleSteps);
    f.ay = Vec2{-u.y, u.x} * ((mirrored ? -1.0f : 1.0f) * static_cast<float>(qy) / kScaleSteps);
    f.key = Fnv(Fnv(Fnv(Fnv(1469598103934665603ull, turn), qx), qy), mirrored ? 1 : 0);
    return true;
}

PictureSheet::PictureSheet(int width, std::size_t maxPixels) : width_(width), maxPixels_(maxPixels) {}

const PictureSheet::Frame* PictureSheet::Find(std::uint64_t key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : &frames_[static_cast<std::size_t>(it->second)];
}

int PictureSheet::IndexOf(std::uint64_t key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? -1 : it->second;
}

int PictureSheet::height() const { return bands_.empty() ? 0 : bands_.back().top + bands_.back().height; }

void PictureSheet::Clear() {
    bands_.clear();
    frames_.clear();
    byKey_.clear();
    added_.clear();
    pixels_ = 0;
    ++layout_;
}

std::vector<int> PictureSheet::TakeAdded() {
    std::vector<int> out;
    out.swap(added_);
    return out;
}

int PictureSheet::Add(std::uint64_t key, const Mesh& mesh) {
    // The frame's box: the triangles' pixels with a pixel to spare each side.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec2 p = mesh.vertices[i].position;
        if (i == 0) x0 = x1 = p.x, y0 = y1 = p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Frame f;
    f.left = static_cast<int>(std::floor(x0)) - 1, f.top = static_cast<int>(std::floor(y0)) - 1;
    f.w = static_cast<int>(std::ceil(x1)) + 1 - f.left, f.h = static_cast<int>(std::ceil(y1)) + 1 - f.top;
    if (f.w > width_ || f.w <= 0 || f.h <= 0) return -1;
    // Shelves are as tall as their frames rounded up to kShelfStep, so frames of a model at nearby turns share
    // one; a frame goes on the latest shelf of its height with room, else on a new one.
    const int shelf = (f.h + kShelfStep - 1) / kShelfStep * kShelfStep;
    int at = -1;
    for (int i = static_cast<int>(bands_.size()) - 1; i >= 0 && at < 0; --i)
        if (bands_[static_cast<std::size_t>(i)].height == shelf && bands_[static_cast<std::size_t>(i)].used + f.w <= width_) at = i;
    if (at < 0) {
        const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(shelf);
        if (pixels_ + size > maxPixels_) return -1;
        Band b;
        b.top = height();
        b.height = shelf;
        b.pixels.assign(size, 0);
        pixels_ += size;
        bands_.push_back(std::move(b));
        ++layout_;
        at = static_cast<int>(bands_.size()) - 1;
    }
    Band& band = bands_[static_cast<std::size_t>(at)];
    f.band = at;
    f.x = band.used;
    f.y = band.top;
    band.used += f.w;
    std::uint32_t* px = band.pixels.data() + f.x;
    const Vec2 shift{-static_cast<float>(f.left), -static_cast<float>(f.top)};
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec2 tri[3];
        for (int j = 0; j < 3; ++j) tri[j] = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + j])].position + shift;
        const Color c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].color;
        const int r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
        if (a <= 0 || !ConvexRows(tri, 3, scratch_, rows_)) continue;
        for (const PixelRow& row : rows_) {
            if (row.y < 0 || row.y >= f.h) continue;
            std::uint32_t* line = px + static_cast<std::ptrdiff_t>(row.y) * width_;
            for (int x = std::max(row.x, 0), end = std::min(row.x + row.w, f.w); x < end; ++x) line[x] = Over(line[x], r, g, b, a);
        }
    }
    const int index = static_cast<int>(frames_.size());
    frames_.push_back(f);
    byKey_[key] = index;
    added_.push_back(index);
    return index;
}

}  // namespace eng
