#pragma once
// Triangle mesh data: positions, optional per-vertex normals, uvs and colours (each either empty
// or as long as positions), and triangle indices. Front faces wind clockwise as seen from the
// side their normal points to. Every change bumps version(), which is how a render device knows
// to upload again; edits reuse the arrays' storage, so rewriting a mesh every frame allocates
// nothing once the arrays have grown. A copy is a new resource with its own id; a move copies.
#include "platform/render/Bounds.h"
#include "platform/render/GpuResource.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ir {

class Mesh {
  public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    void setPositions(std::span<const glm::vec3> v);
    void setNormals(std::span<const glm::vec3> v);
    void setUvs(std::span<const glm::vec2> v);
    void setColors(std::span<const glm::vec4> v);
    void setIndices(std::span<const std::uint32_t> v);

    // Write access in place; each call counts as a change (version bump, bounds recomputed on
    // the next bounds() after a positions edit). Do not keep the reference across frames.
    std::vector<glm::vec3>& editPositions();
    std::vector<glm::vec3>& editNormals();
    std::vector<glm::vec2>& editUvs();
    std::vector<glm::vec4>& editColors();
    std::vector<std::uint32_t>& editIndices();

    // Empties every array, keeping their storage.
    void clear();
    // Smooth normals: each vertex gets the area-weighted mean of the faces that use it.
    void recalculateNormals();

    // Local-space box around the positions (empty box for no positions).
    const Bounds& bounds() const;
    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }

    // A version with fewer triangles that looks the same when the mesh is small on screen (a
    // round primitive with fewer segments); null when there is none. A renderer draws it where
    // the mesh's bounds are at most coarseBelowPixels in radius on screen, and its own coarser
    // version, if it has one, at most coarsestBelowPixels.
    const std::shared_ptr<const Mesh>& coarser() const { return coarser_; }
    void setCoarser(std::shared_ptr<const Mesh> m) { coarser_ = std::move(m); }
    static constexpr float coarseBelowPixels = 18.0f;
    static constexpr float coarsestBelowPixels = 7.0f;

    // Empty when the mesh can be drawn; otherwise one line saying what is wrong.
    std::string problem() const;

    std::uint64_t id() const { return gpu_.id(); }
    std::uint32_t version() const { return gpu_.version(); }

  private:
    void changed() { gpu_.changed(); }

    std::string name_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<std::uint32_t> indices_;
    std::shared_ptr<const Mesh> coarser_;
    mutable Bounds bounds_;
    mutable bool boundsDirty_ = false;
    GpuIdentity<GpuResourceKind::Mesh> gpu_;
};

}  // namespace ir
