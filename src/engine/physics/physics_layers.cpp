// Named physics layers and the matrix of which layers collide.
#include "engine/physics/physics_internal.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------------------
// Layers

PhysicsLayers::PhysicsLayers() : names_{"Default"} { matrix_.fill(~0u); }

// Linear search by exact name; -1 stands for unknown, and Add and Mask both test for it.
int PhysicsLayers::Index(const std::string& name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// A name already present gives its existing index. A new name when names_ is as long as matrix_
// gives -1, since i is still -1 there.
int PhysicsLayers::Add(const std::string& name) {
    int i = Index(name);
    if (i >= 0 || names_.size() >= matrix_.size()) return i;
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

const std::string& PhysicsLayers::Name(int index) const {
    // Static, so the reference returned for a bad index stays valid.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names_.size()) ? names_[index] : none;
}

LayerMask PhysicsLayers::Mask(const std::vector<std::string>& names) const {
    LayerMask m = 0;
    // Unknown names add no bit; names at indices 0 and 3 give 1 | 8 = 9.
    for (auto& n : names)
        if (int i = Index(n); i >= 0) m |= 1u << i;
    return m;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    // Setting a pair to what it already holds leaves version_ alone, as a new version makes
    // PhysicsWorld::Step refilter every body.
    if (a < 0 || a > 31 || b < 0 || b > 31 || Collides(a, b) == collide) return;
    // Both rows change together because Collides reads only the row of its first argument.
    matrix_[a] = collide ? matrix_[a] | (1u << b) : matrix_[a] & ~(1u << b);
    matrix_[b] = collide ? matrix_[b] | (1u << a) : matrix_[b] & ~(1u << a);
    ++version_;
}

void PhysicsLayers::SetCrowd(int layer, int from) {
    if (layer < 0 || layer > 31) return;
    crowdFrom_[layer] = std::max(from, 0);
}

bool PhysicsLayers::Collides(int a, int b) const { return (matrix_[ClampLayer(a)] >> ClampLayer(b)) & 1u; }

}  // namespace eng
