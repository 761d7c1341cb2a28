#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/drawing/mesh.h"
#include "engine/platform/math.h"

namespace eng {

// One row of pixels a filled shape covers: x, y of its first pixel and its width.
struct PixelRow {
    int x, y, w;
};

// The rows of pixels a convex outline covers, one a row, as SDL's own triangle filling covers them: corners
// cut to whole pixels, a pixel in when its centre is, the left and top edges counting in and the right and
// bottom ones out (outlines that share an edge share no pixel). False when it covers none. `pts` is scratch.
bool ConvexRows(const Vec2* in, std::size_t n, std::vector<Vec2>& pts, std::vector<PixelRow>& rows);

// How a model's frame (its x and y units on the screen, ax and ay) is rounded so that nearly equal ones share
// one picture: turned in whole degrees, scaled in eighths of a pixel a unit, mirrored or not. False when it
// is sheared, or too small or too large to be kept as a picture.
struct TurnedFrame {
    Vec2 ax, ay;
    std::uint64_t key = 0;
};
bool RoundFrame(Vec2 ax, Vec2 ay, TurnedFrame& out);

// Many small pictures in one (a swarm's bee at every turn and beat of its wings), packed in shelves. Pixels
// are 32-bit ARGB with straight alpha, each shelf a band of the sheet's full width held in memory of its
// own, so a frame's pixels never move while the sheet grows. A frame is made from coloured triangles, each
// laid over what is under it as the screen would blend it, so a see-through wing over a see-through wing
// lands on the screen as if both had been drawn there.
class PictureSheet {
public:
    struct Frame {
        int band = 0, x = 0, y = 0, w = 0, h = 0;  // where it lies: band, then x; y is the band's top in the sheet
        int left = 0, top = 0;                   // its top left pixel relative to the point it is drawn at
    };
    explicit PictureSheet(int width = 2048, std::size_t maxPixels = std::size_t{16} << 20);

    // The frame made for key, or null.
    const Frame* Find(std::uint64_t key) const;
    int IndexOf(std::uint64_t key) const;
    // Makes the frame of key from triangles in pixels relative to the point it is drawn at. -1 when the sheet
    // is full (Clear it and make the frames again) or the frame wider than the sheet.
    int Add(std::uint64_t key, const Mesh& mesh);
    void Clear();

    const Frame& frame(int index) const { return frames_[static_cast<std::size_t>(index)]; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int width() const { return width_; }
    int height() const;  // of the bands made so far
    std::uint32_t* Pixels(const Frame& f) { return bands_[static_cast<std::size_t>(f.band)].pixels.data() + f.x; }
    int pitchPixels() const { return width_; }
    // Bumped whenever a band is added or the sheet is cleared (a texture of the whole sheet is made anew).
    unsigned layoutVersion() const { return layout_; }
    // Frames added since the last call, for a texture kept of the sheet; emptied by the call.
    std::vector<int> TakeAdded();

private:
    struct Band {
        int top = 0, height = 0, used = 0;
        std::vector<std::uint32_t> pixels;
    };
    int width_;
    std::size_t maxPixels_, pixels_ = 0;
    std::vector<Band> bands_;
    std::vector<Frame> frames_;
    std::unordered_map<std::uint64_t, int> byKey_;
    std::vector<int> added_;
    unsigned layout_ = 0;
    std::vector<Vec2> scratch_;
    std::vector<PixelRow> rows_;
};

}  // namespace eng
