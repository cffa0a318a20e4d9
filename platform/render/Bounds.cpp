/*
 * Grows, tests and transforms axis-aligned boxes. The first point added to the inverted default
 * box becomes both corners, so emptiness needs no flag.
 */
#include "platform/render/Bounds.h"

#include <cmath>

namespace ir {

Bounds Bounds::fromPoints(std::span<const glm::vec3> points) {
    Bounds b;
    for (const glm::vec3& p : points) b.encapsulate(p);
    return b;
}

bool Bounds::contains(glm::vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
}

void Bounds::encapsulate(glm::vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::encapsulate(const Bounds& other) {
    // The inverted corners of an empty box would otherwise stretch this one across nearly the
    // whole float range.
    if (other.empty()) return;
    encapsulate(other.min);
    encapsulate(other.max);
}

Bounds Bounds::transformed(const glm::mat4& m) const {
    if (empty()) return {};
    // Centre/extent form: the new extent is |M| times the old one, exact for the 8 corners.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    const glm::vec3 e = extents();
    glm::vec3 ne(0.0f);
    // A quarter turn about y takes half sizes (1, 2, 3) to (3, 2, 1); absolute values stop
    // negative axes from shrinking the box.
    for (int col = 0; col < 3; ++col) {
        ne += glm::abs(glm::vec3(m[col])) * e[col];
    }
    return {c - ne, c + ne};
}

}  // namespace ir
