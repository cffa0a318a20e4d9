/*
 * Stores vertex attributes and triangle indices in separate arrays and calls changed() whenever
 * one is replaced or handed out for editing. New positions also mark the bounds dirty, and the box
 * is recomputed only when bounds() is next read. Arrays may be filled in any order because sizes
 * are not compared on setting; problem() does that once the mesh is complete.
 */
#include "platform/render/Mesh.h"

namespace ir {

void Mesh::setPositions(std::span<const glm::vec3> v) {
    positions_.assign(v.begin(), v.end());
    boundsDirty_ = true;
    changed();
}
void Mesh::setNormals(std::span<const glm::vec3> v) {
    normals_.assign(v.begin(), v.end());
    changed();
}
void Mesh::setUvs(std::span<const glm::vec2> v) {
    uvs_.assign(v.begin(), v.end());
    changed();
}
void Mesh::setColors(std::span<const glm::vec4> v) {
    colors_.assign(v.begin(), v.end());
    changed();
}
void Mesh::setIndices(std::span<const std::uint32_t> v) {
    indices_.assign(v.begin(), v.end());
    changed();
}

// The change is recorded when the reference is handed out, not when it is written through, so call
// this again for edits made after bounds() was read.
std::vector<glm::vec3>& Mesh::editPositions() {
    boundsDirty_ = true;
    changed();
    return positions_;
}
std::vector<glm::vec3>& Mesh::editNormals() {
    changed();
    return normals_;
}
std::vector<glm::vec2>& Mesh::editUvs() {
    changed();
    return uvs_;
}
std::vector<glm::vec4>& Mesh::editColors() {
    changed();
    return colors_;
}
std::vector<std::uint32_t>& Mesh::editIndices() {
    changed();
    return indices_;
}

void Mesh::clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    bounds_ = {};
    // The empty box set above already matches the empty mesh, so there is nothing to recompute.
    boundsDirty_ = false;
    changed();
}

void Mesh::recalculateNormals() {
    normals_.assign(positions_.size(), glm::vec3(0.0f));
    // Comparing i + 2 skips an incomplete last triangle and handles an empty list.
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a >= positions_.size() || b >= positions_.size() || c >= positions_.size()) continue;
        // Clockwise front faces: cross(b - a, c - a) points out of the front side.
        const glm::vec3 n =
            glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        // The cross product is left unnormalised, so larger triangles weigh more: right-angled
        // legs of 1 add length 1, legs of 2 add length 4.
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (glm::vec3& n : normals_) {
        const float len = glm::length(n);
        // Vertices without a triangle, or whose normals cancel out, point up instead of dividing
        // by zero.
        n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    }
    changed();
}

const Bounds& Mesh::bounds() const {
    if (boundsDirty_) {
        bounds_ = Bounds::fromPoints(positions_);
        boundsDirty_ = false;
    }
    return bounds_;
}

// Returns the first mismatch found, or an empty string if there is none. An empty attribute array
// counts as absent, but 3 normals for 4 positions are reported.
std::string Mesh::problem() const {
    const std::size_t n = positions_.size();
    if (!normals_.empty() && normals_.size() != n)
        return "normals count " + std::to_string(normals_.size()) + " != vertex count " +
               std::to_string(n);
    if (!uvs_.empty() && uvs_.size() != n)
        return "uv count " + std::to_string(uvs_.size()) + " != vertex count " + std::to_string(n);
    if (!colors_.empty() && colors_.size() != n)
        return "colour count " + std::to_string(colors_.size()) + " != vertex count " +
               std::to_string(n);
    if (indices_.size() % 3 != 0)
        return "index count " + std::to_string(indices_.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        if (indices_[i] >= n)
            return "index " + std::to_string(indices_[i]) + " at " + std::to_string(i) +
                   " is out of range (vertex count " + std::to_string(n) + ")";
    }
    return {};
}

}  // namespace ir
