// Splitting players' outlines into convex pieces Box2D accepts: at most b2_maxPolygonVertices
// vertices, no two closer than the linear slop, and a real area.
#include <box2d/b2_common.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/physics/physics.h"
#include "engine/physics/physics_shapes.h"

namespace eng {

static_assert(kWeldDistance == b2_linearSlop, "welding must match Box2D's slop");

namespace {

using Outline = std::vector<Vec2>;

double Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool Finite(const Outline& pts) {
    return std::all_of(pts.begin(), pts.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Removes one vertex that adds nothing: a duplicate of its predecessor, a point on the line through its
// neighbours, or the tip of a spike too thin to hold anything. True when one was removed.
bool DropOneRedundant(Outline& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n && n >= 3; ++i) {
        Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        double ac = Vec2::Distance(a, c);
        bool duplicate = Vec2::Distance(a, b) < kWeldDistance;
        bool spike = ac < kWeldDistance;
        bool straight = !spike && std::fabs(Cross(a, b, c)) / ac < 0.5 * kWeldDistance;
        if (duplicate || spike || straight) {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

Outline Cleaned(Outline p) {
    while (p.size() >= 3 && DropOneRedundant(p)) {}
    if (p.size() < 3) p.clear();
    return p;
}

bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Collinear or touching at an end: the boxes overlap, so any zero orientation means contact.
    return d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0;
}

bool IsSimple(const Outline& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the seam
            if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

using Piece = std::vector<int>;  // vertex indices, counter-clockwise

bool IsOutlineEar(const Outline& p, const std::vector<int>& ring, std::size_t k) {
    const std::size_t m = ring.size();
    int ia = ring[(k + m - 1) % m], ib = ring[k], ic = ring[(k + 1) % m];
    if (Cross(p[ia], p[ib], p[ic]) <= 0) return false;
    for (int v : ring)
        if (v != ia && v != ib && v != ic && InsideTriangle(p[v], p[ia], p[ib], p[ic])) return false;
    return true;
}

// Ear clipping of a simple counter-clockwise outline; false when no ear can be found (numerical trouble).
bool EarClip(const Outline& p, std::vector<Piece>& tris) {
    std::vector<int> ring(p.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    std::size_t k = 0;
    while (ring.size() > 3) {
        std::size_t tried = 0;
        while (tried < ring.size() && !IsOutlineEar(p, ring, k % ring.size())) { ++k; ++tried; }
        if (tried == ring.size()) return false;
        k %= ring.size();
        const std::size_t m = ring.size();
        tris.push_back({ring[(k + m - 1) % m], ring[k], ring[(k + 1) % m]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
        if (k > 0) --k;  // the previous vertex may have just become an ear
    }
    tris.push_back({ring[0], ring[1], ring[2]});
    return true;
}

bool IsConvex(const Outline& p, const Piece& piece) {
    const std::size_t n = piece.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Cross(p[piece[i]], p[piece[(i + 1) % n]], p[piece[(i + 2) % n]]) < 0) return false;
    return true;
}

// pi holds edge a->b and pj edge b->a; the merged loop runs b..a along pi, then pj's vertices after a.
Piece Joined(const Piece& pi, const Piece& pj, int a, int b) {
    Piece out;
    auto start = std::find(pi.begin(), pi.end(), b) - pi.begin();
    for (std::size_t k = 0; k < pi.size(); ++k) out.push_back(pi[(start + k) % pi.size()]);
    auto from = std::find(pj.begin(), pj.end(), a) - pj.begin();
    for (std::size_t k = 1; k + 1 < pj.size(); ++k) out.push_back(pj[(from + k) % pj.size()]);
    return out;
}

// Greedy merging of neighbouring triangles while the union stays convex and small enough for Box2D.
class Merger {
public:
    Merger(const Outline& p, std::vector<Piece> pieces) : p_(p), pieces_(std::move(pieces)), alive_(pieces_.size(), true) {
        for (std::size_t i = 0; i < pieces_.size(); ++i) Own(static_cast<int>(i));
    }

    std::vector<Piece> Run() {
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            while (alive_[i] && MergeOnce(static_cast<int>(i))) {}
        std::vector<Piece> out;
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (alive_[i]) out.push_back(pieces_[i]);
        return out;
    }

private:
    void Own(int i) {
        const Piece& pc = pieces_[i];
        for (std::size_t k = 0; k < pc.size(); ++k) edges_[{pc[k], pc[(k + 1) % pc.size()]}] = i;
    }

    bool MergeOnce(int i) {
        const Piece pc = pieces_[i];
        for (std::size_t k = 0; k < pc.size(); ++k) {
            int a = pc[k], b = pc[(k + 1) % pc.size()];
            auto it = edges_.find({b, a});
            if (it == edges_.end() || it->second == i || !alive_[it->second]) continue;
            int j = it->second;
            Piece joined = Joined(pc, pieces_[j], a, b);
            if (joined.size() > static_cast<std::size_t>(b2_maxPolygonVertices) || !IsConvex(p_, joined)) continue;
            edges_.erase({a, b});
            edges_.erase({b, a});
            alive_[j] = false;
            pieces_[i] = std::move(joined);
            Own(i);
            return true;
        }
        return false;
    }

    const Outline& p_;
    std::vector<Piece> pieces_;
    std::vector<bool> alive_;
    std::map<std::pair<int, int>, int> edges_;
};

double OutlineArea(const Outline& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a / 2;
}

void Keep(std::vector<Outline>& out, const Outline& candidate) {
    Outline hull = BoxablePolygon(candidate);
    if (!hull.empty()) out.push_back(std::move(hull));
}

std::vector<Outline> SimplePieces(const Outline& p) {
    std::vector<Piece> tris;
    if (!EarClip(p, tris)) return {};
    std::vector<Outline> out;
    for (const Piece& piece : Merger(p, std::move(tris)).Run()) {
        Outline pts;
        for (int v : piece) pts.push_back(p[v]);
        Keep(out, pts);
    }
    return out;
}

// A drawn line's outline is its upper chain then its lower chain reversed: point i faces point size-1-i.
std::vector<Outline> RibbonPieces(const Outline& raw) {
    const std::size_t n = raw.size() / 2;
    std::vector<Outline> out;
    for (std::size_t i = 0; i + 1 < n; ++i) Keep(out, {raw[i], raw[i + 1], raw[2 * n - 2 - i], raw[2 * n - 1 - i]});
    return out;
}

// A fan over the convex hull, in slices Box2D can hold.
std::vector<Outline> HullPieces(const Outline& raw) {
    Outline h = ConvexHull(raw);
    std::vector<Outline> out;
    for (std::size_t k = 1; k + 1 < h.size();) {
        std::size_t end = std::min(k + b2_maxPolygonVertices - 2, h.size() - 1);
        Outline slice{h[0]};
        slice.insert(slice.end(), h.begin() + static_cast<std::ptrdiff_t>(k), h.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        Keep(out, slice);
        k = end;
    }
    return out;
}

}  // namespace

Outline ConvexHull(const Outline& points) {
    Outline pts = points;
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return {};
    Outline h(2 * pts.size());
    std::size_t k = 0;
    // Andrew's monotone chain; near-collinear points are left out so Box2D sees a strictly convex loop.
    auto turnsLeft = [&](Vec2 p) { return Cross(h[k - 2], h[k - 1], p) > kCollinearCross; };
    for (Vec2 p : pts) {
        while (k >= 2 && !turnsLeft(p)) --k;
        h[k++] = p;
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && !turnsLeft(pts[i])) --k;
        h[k++] = pts[i];
    }
    h.resize(k > 0 ? k - 1 : 0);
    return h.size() >= 3 ? h : Outline{};
}

// Drops hull vertices within the weld distance of the one kept before them.
static Outline Welded(const Outline& h) {
    Outline out;
    for (Vec2 v : h)
        if (out.empty() || Vec2::Distance(out.back(), v) >= kWeldDistance) out.push_back(v);
    while (out.size() > 1 && Vec2::Distance(out.back(), out.front()) < kWeldDistance) out.pop_back();
    return out;
}

Outline BoxablePolygon(const Outline& points) {
    Outline h = ConvexHull(points);
    for (Outline w = Welded(h); w.size() != h.size(); w = Welded(h)) h = ConvexHull(w);
    if (h.size() < 3 || h.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return {};
    for (std::size_t i = 0; i < h.size(); ++i)
        for (std::size_t j = i + 1; j < h.size(); ++j)
            if (Vec2::Distance(h[i], h[j]) < kWeldDistance) return {};
    if (OutlineArea(h) < kMinPieceArea) return {};
    return h;
}

std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& outline) {
    if (outline.size() < 3 || !Finite(outline)) return {};
    Outline p = Cleaned(outline);
    if (p.size() < 3) return {};
    if (OutlineArea(p) < 0) std::reverse(p.begin(), p.end());
    if (std::fabs(OutlineArea(p)) < kMinPieceArea) return {};
    if (IsSimple(p)) {
        auto pieces = SimplePieces(p);
        if (!pieces.empty()) return pieces;
    }
    return outline.size() % 2 == 0 ? RibbonPieces(outline) : HullPieces(outline);
}

}  // namespace eng
