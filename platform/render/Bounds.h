#pragma once
// Axis-aligned box in some space (a mesh's local space, or the world). An empty box (no point
// added yet) has min > max; transforming or growing it keeps that meaning.
#include <glm/glm.hpp>

#include <limits>
#include <span>

namespace ir {

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    Bounds() = default;
    Bounds(glm::vec3 lo, glm::vec3 hi) : min(lo), max(hi) {}
    static Bounds fromPoints(std::span<const glm::vec3> points);

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 center() const { return empty() ? glm::vec3(0) : (min + max) * 0.5f; }
    glm::vec3 size() const { return empty() ? glm::vec3(0) : max - min; }
    glm::vec3 extents() const { return size() * 0.5f; }
    bool contains(glm::vec3 p) const;
    void encapsulate(glm::vec3 p);
    void encapsulate(const Bounds& other);
    // The axis-aligned box around this box's eight corners after `m`.
    Bounds transformed(const glm::mat4& m) const;
    bool operator==(const Bounds&) const = default;
};

}  // namespace ir
