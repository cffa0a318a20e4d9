/*
 * Builds the vertices and triangles of simple solids and flat pieces, centred on the origin,
 * straight into a Mesh. Each shape first checks its arguments; a bad one is logged and leaves the
 * mesh empty. Then a Builder clears the mesh and appends vertices, and triangle() turns each
 * triangle to face a given outward direction, so the shapes need not care about winding. Flat
 * shading gives each face its own vertices with one normal, while smooth shading takes the normals
 * from the ideal round surface.
 */
#include "platform/render/Shapes.h"

#include "platform/runtime/Log.h"

#include <cmath>
#include <string>
#include <utility>

namespace ir::shapes {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// Appends into the mesh's arrays directly; begin() clears them and counts one change.
class Builder {
  public:
    // Binds to the mesh's own arrays, so the mesh must outlive the builder, and whatever it held
    // before is gone from here on. Colours are cleared but not filled by vertex(), so a finished
    // shape has none.
    explicit Builder(Mesh& m)
        : pos_(m.editPositions()),
          nrm_(m.editNormals()),
          uv_(m.editUvs()),
          col_(m.editColors()),
          idx_(m.editIndices()) {
        pos_.clear();
        nrm_.clear();
        uv_.clear();
        col_.clear();
        idx_.clear();
    }

    // Returns the index for use in triangle(). Equal points are not merged: a corner needs a
    // vertex for each normal or uv it has.
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        pos_.push_back(p);
        nrm_.push_back(n);
        uv_.push_back(uv);
        return static_cast<std::uint32_t>(pos_.size() - 1);
    }

    // Winds a, b, c clockwise as seen from the side `outward` points to.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
        // The cross product points to the side from which a, b, c run clockwise in this
        // left-handed world. For (-1,-1,0), (-1,1,0), (1,1,0) it is (0,0,-4), so seen from -z the
        // order is already right; with an outward of +z, b and c are swapped.
        const glm::vec3 n = glm::cross(pos_[b] - pos_[a], pos_[c] - pos_[a]);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        idx_.insert(idx_.end(), {a, b, c});
    }

    // A flat face from four corners in order around its edge.
    void flatQuad(const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], glm::vec3 normal) {
        // Four vertices and six indices, split along the edge from p[0] to p[2]. Corners given out
        // of order around the edge would make the two triangles overlap.
        const std::uint32_t i0 = vertex(p[0], normal, uv[0]);
        const std::uint32_t i1 = vertex(p[1], normal, uv[1]);
        const std::uint32_t i2 = vertex(p[2], normal, uv[2]);
        const std::uint32_t i3 = vertex(p[3], normal, uv[3]);
        triangle(i0, i1, i2, normal);
        triangle(i0, i2, i3, normal);
    }

    void flatTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub,
                      glm::vec2 uc, glm::vec3 outward) {
        // The normal comes from the corners themselves; `outward` only settles its sign, so a
        // rough direction is enough.
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // The length is twice the triangle's area. A triangle shrunk to a line or point has no
        // normal to divide out, and is dropped before any vertex is added.
        if (len <= 1e-12f) return;
        n /= len;
        if (glm::dot(n, outward) < 0.0f) n = -n;
        // C++ leaves the order of these three vertex() calls open. Each returns its own index, so
        // the triangle is right either way; only the place of the vertices in the arrays may
        // differ.
        triangle(vertex(a, n, ua), vertex(b, n, ub), vertex(c, n, uc), n);
    }

    // A disc facing `normal` at height y (caps of cylinders and cones).
    void cap(float radius, float y, int segments, glm::vec3 normal) {
        // The cap has vertices of its own, segments + 1 of them, because the rim needs this normal
        // and not that of the side.
        const std::uint32_t centre = vertex({0, y, 0}, normal, {0.5f, 0.5f});
        const std::uint32_t first = static_cast<std::uint32_t>(pos_.size());
        for (int i = 0; i < segments; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            vertex({radius * c, y, radius * s}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = first + static_cast<std::uint32_t>(i);
            // The modulo closes the fan: with 6 segments the last slice joins rim points 5 and 0.
            // No doubled seam point is needed, as the uv follows the position on the disc and not
            // the angle.
            const auto b = first + static_cast<std::uint32_t>((i + 1) % segments);
            triangle(centre, a, b, normal);
        }
    }

  private:
    std::vector<glm::vec3>& pos_;
    std::vector<glm::vec3>& nrm_;
    std::vector<glm::vec2>& uv_;
    std::vector<glm::vec4>& col_;
    std::vector<std::uint32_t>& idx_;
};

// Clears the mesh so that an older shape does not stay in it, and returns true so that
// refuseRound() can pass the result on.
bool refuse(Mesh& out, const char* shape, const std::string& why) {
    log::error(std::string("mesh ") + shape + ": " + why + "; mesh left empty");
    out.clear();
    return true;
}

// Cylinders and cones check the same arguments.
bool refuseRound(Mesh& out, const char* shape, float radius, float height, int segments) {
    // Written as a negated "greater than" so that NaN, which fails every comparison, is refused
    // along with zero and negative sizes.
    if (!(radius > 0 && height > 0)) return refuse(out, shape, "radius and height must be > 0");
    if (segments < 3)
        return refuse(out, shape, "segments must be >= 3, got " + std::to_string(segments));
    return false;
}

// Side slice i of `segments` around the y axis: its start and end angle and u.
struct Slice {
    float a0, a1, u0, u1;
};
// The end of slice i and the start of slice i + 1 come from the same formula, so neighbours meet.
// With 4 segments, slice 1 runs from a quarter to half a turn and u from 0.25 to 0.5; the last
// slice ends at u = 1 and does not wrap to 0.
Slice slice(int i, int segments) {
    const float segs = static_cast<float>(segments);
    return {kTwoPi * static_cast<float>(i) / segs, kTwoPi * static_cast<float>(i + 1) / segs,
            static_cast<float>(i) / segs, static_cast<float>(i + 1) / segs};
}

glm::vec3 ring(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

void box(Mesh& out, glm::vec3 size) {
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        refuse(out, "box", "size components must be > 0");
        return;
    }
    Builder b(out);
    const glm::vec3 h = size * 0.5f;
    // Per face: outward normal and the "up" of its texture; right = cross(up, -normal) makes
    // the texture read unmirrored from outside in this left-handed world.
    const glm::vec3 faces[6][2] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                                   {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
                                   {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], up = f[1];
        const glm::vec3 right = glm::cross(up, -n);
        // Each sum has components of -1 or 1, and multiplying by h component by component moves it
        // to a corner. For the -z face, right is (1,0,0) and the first corner (-1,-1,-1) * h, the
        // lower left seen from outside.
        const glm::vec3 p[4] = {(n - right - up) * h, (n - right + up) * h, (n + right + up) * h,
                                (n + right - up) * h};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        b.flatQuad(p, uv, n);
    }
}

void cylinder(Mesh& out, float radius, float height, int segments, Shading shading) {
    if (refuseRound(out, "cylinder", radius, height, segments)) return;
    Builder b(out);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const auto [a0, a1, u0, u1] = slice(i, segments);
        // Up one edge, across the top and down the other, the order around the edge that
        // flatQuad() needs.
        const glm::vec3 p[4] = {ring(radius, a0, y0), ring(radius, a0, y1), ring(radius, a1, y1),
                                ring(radius, a1, y0)};
        if (shading == Shading::Flat) {
            // The direction halfway between the two edges is square to the flat face.
            const glm::vec3 n = glm::normalize(ring(1.0f, 0.5f * (a0 + a1), 0.0f));
            const glm::vec2 uv[4] = {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}};
            b.flatQuad(p, uv, n);
        } else {
            // Neighbouring slices repeat the vertices of their common edge with the same normal,
            // so the shading runs on without a crease, while the last slice can still end at u =
            // 1.
            const glm::vec3 n0 = ring(1.0f, a0, 0.0f), n1 = ring(1.0f, a1, 0.0f);
            const std::uint32_t v0 = b.vertex(p[0], n0, {u0, 0});
            const std::uint32_t v1 = b.vertex(p[1], n0, {u0, 1});
            const std::uint32_t v2 = b.vertex(p[2], n1, {u1, 1});
            const std::uint32_t v3 = b.vertex(p[3], n1, {u1, 0});
            // Not zero, since at least 3 segments are required: at 3 the normals stand 120 degrees
            // apart and their sum has length 1. With 2 they would cancel and give triangle() no
            // side to choose.
            const glm::vec3 outward = n0 + n1;
            b.triangle(v0, v1, v2, outward);
            b.triangle(v0, v2, v3, outward);
        }
    }
    b.cap(radius, y1, segments, {0, 1, 0});
    b.cap(radius, y0, segments, {0, -1, 0});
}

void cone(Mesh& out, float radius, float height, int segments, Shading shading) {
    if (refuseRound(out, "cone", radius, height, segments)) return;
    Builder b(out);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const glm::vec3 apex(0, y1, 0);
    // Side normal tilts up by the slope: for a circle point direction d, n ~ (d * h, r, .).
    const auto sideNormal = [&](float a) {
        // Square to the line from the apex to the rim, (r cos a, -h, r sin a): the products h * r
        // and -r * h cancel. For radius 3 and height 4 the normal tilts up by 3/5 and out by 4/5.
        return glm::normalize(glm::vec3(height * std::cos(a), radius, height * std::sin(a)));
    };
    for (int i = 0; i < segments; ++i) {
        const auto [a0, a1, u0, u1] = slice(i, segments);
        const glm::vec3 p0 = ring(radius, a0, y0), p1 = ring(radius, a1, y0);
        const glm::vec3 outward = sideNormal(0.5f * (a0 + a1));
        if (shading == Shading::Flat) {
            b.flatTriangle(p0, p1, apex, {u0, 0}, {u1, 0}, {0.5f * (u0 + u1), 1}, outward);
        } else {
            const std::uint32_t v0 = b.vertex(p0, sideNormal(a0), {u0, 0});
            const std::uint32_t v1 = b.vertex(p1, sideNormal(a1), {u1, 0});
            // The apex gets a vertex per slice, with the normal and u of the slice's middle; one
            // shared point could hold only a single normal and u.
            const std::uint32_t v2 = b.vertex(apex, outward, {0.5f * (u0 + u1), 1});
            b.triangle(v0, v1, v2, outward);
        }
    }
    b.cap(radius, y0, segments, {0, -1, 0});
}

void sphere(Mesh& out, float radius, int rings, int segments, Shading shading) {
    if (!(radius > 0)) {
        refuse(out, "sphere", "radius must be > 0");
        return;
    }
    if (rings < 2 || segments < 3) {
        refuse(out, "sphere",
               "needs rings >= 2 and segments >= 3, got " + std::to_string(rings) + " and " +
                   std::to_string(segments));
        return;
    }
    Builder b(out);
    // A point of the unit sphere, which is also its normal there. Row 0 is the top pole and row
    // `rings` the bottom one; with 4 rings, row 1 lies 45 degrees down and row 2 on the equator.
    const auto point = [&](int r, int s) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);  // from +y
        const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
    };
    const auto uvAt = [&](int r, int s) {
        return glm::vec2(static_cast<float>(s) / static_cast<float>(segments),
                         1.0f - static_cast<float>(r) / static_cast<float>(rings));
    };
    if (shading == Shading::Smooth) {
        for (int r = 0; r <= rings; ++r)
            for (int s = 0; s <= segments; ++s) {
                const glm::vec3 n = point(r, s);
                b.vertex(n * radius, n, uvAt(r, s));
            }
        const auto at = [&](int r, int s) {
            // Rows hold segments + 1 vertices, so with 8 segments vertex (2, 3) has index 2 * 9 +
            // 3 = 21. It relies on the vertices above being added row by row into an empty mesh.
            return static_cast<std::uint32_t>(r * (segments + 1) + s);
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const glm::vec3 outward = point(r, s) + point(r + 1, s + 1);
                // A cell of the top row has both upper corners at the pole and one of the bottom
                // row both lower corners, so there one of its two triangles has no area and is
                // left out. In all that makes 2 * segments * (rings - 1) triangles.
                if (r != 0) b.triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1), outward);
                if (r != rings - 1) b.triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s), outward);
            }
        return;
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The sum of two opposite corners points out through the cell, near enough to pick the
            // outer side.
            const glm::vec3 outward = point(r, s) + point(r + 1, s + 1);
            if (r != 0 && r != rings - 1) {
                // Between two rings a face is a flat trapezoid: its two triangles share their
                // corners, 4 vertices instead of 6 (trees and bushes draw hundreds of these).
                const glm::vec3 q[4] = {point(r, s) * radius, point(r, s + 1) * radius,
                                        point(r + 1, s + 1) * radius, point(r + 1, s) * radius};
                glm::vec3 n = glm::normalize(glm::cross(q[1] - q[0], q[2] - q[0]));
                if (glm::dot(n, outward) < 0.0f) n = -n;
                b.flatQuad(q, {uvAt(r, s), uvAt(r, s + 1), uvAt(r + 1, s + 1), uvAt(r + 1, s)}, n);
                continue;
            }
            // Only the rows touching a pole get here. The top row adds just the second triangle
            // below and the bottom row just this one; with 2 rings these are all the faces there
            // are.
            if (r != 0)
                b.flatTriangle(point(r, s) * radius, point(r, s + 1) * radius,
                               point(r + 1, s + 1) * radius, uvAt(r, s), uvAt(r, s + 1),
                               uvAt(r + 1, s + 1), outward);
            if (r != rings - 1)
                b.flatTriangle(point(r, s) * radius, point(r + 1, s + 1) * radius,
                               point(r + 1, s) * radius, uvAt(r, s), uvAt(r + 1, s + 1),
                               uvAt(r + 1, s), outward);
        }
}

void plane(Mesh& out, float width, float depth, int subdivisions) {
    if (!(width > 0 && depth > 0)) {
        refuse(out, "plane", "width and depth must be > 0");
        return;
    }
    if (subdivisions < 1) {
        refuse(out, "plane", "subdivisions must be >= 1, got " + std::to_string(subdivisions));
        return;
    }
    Builder b(out);
    const int n = subdivisions;
    // Rows run along z and columns along x, n + 1 points each way, shared by the cells around them
    // since the normal is the same all over.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            b.vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    // Must match the order of the loops above: for n = 2 a row has 3 points, and at(1, 2) is 2 * 3
    // + 1 = 7.
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            b.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), {0, 1, 0});
            b.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), {0, 1, 0});
        }
}

void quad(Mesh& out, float width, float height) {
    if (!(width > 0 && height > 0)) {
        refuse(out, "quad", "width and height must be > 0");
        return;
    }
    Builder b(out);
    const float w = width * 0.5f, h = height * 0.5f;
    const glm::vec3 p[4] = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
    const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Faces -z with u growing along +x, like the first face of box(). There is no back face: seen
    // from +z the triangles wind the other way.
    b.flatQuad(p, uv, {0, 0, -1});
}

void roadStrip(Mesh& out, float width, float length, int segments, float uvTileLength) {
    if (!(width > 0 && length > 0)) {
        refuse(out, "roadStrip", "width and length must be > 0");
        return;
    }
    if (segments < 1) {
        refuse(out, "roadStrip", "segments must be >= 1, got " + std::to_string(segments));
        return;
    }
    if (uvTileLength < 0) {
        refuse(out, "roadStrip", "uvTileLength must be >= 0");
        return;
    }
    // A tile length of 0 means one repeat per road width, which keeps a square texture square on
    // the road.
    const float tile = uvTileLength > 0 ? uvTileLength : width;
    Builder b(out);
    for (int j = 0; j <= segments; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(segments);
        const float z = (t - 0.5f) * length;
        // Grows with distance and is not held to 1: a length of 40 with a tile of 8 ends at v = 5.
        // Strips laid end to end carry the pattern on only when the length is a whole number of
        // tiles.
        const float v = t * length / tile;
        b.vertex({-0.5f * width, 0, z}, {0, 1, 0}, {0, v});
        b.vertex({0.5f * width, 0, z}, {0, 1, 0}, {1, v});
    }
    for (int j = 0; j < segments; ++j) {
        // Each cross row is two vertices, left then right, so row j starts at 2 * j: segment 3
        // joins 6 and 7 to 8 and 9. Neighbouring segments share their row.
        const auto r0 = static_cast<std::uint32_t>(2 * j), r1 = r0 + 2;
        b.triangle(r0, r0 + 1, r1 + 1, {0, 1, 0});
        b.triangle(r0, r1 + 1, r1, {0, 1, 0});
    }
}

}  // namespace ir::shapes
