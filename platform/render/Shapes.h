#pragma once
// Primitive mesh builders. Each replaces the contents of `out` (reusing its storage), centres the
// shape on the origin unless said otherwise, and emits clockwise front faces with uvs in [0, 1]
// (v up). Flat shading gives every face its own vertices and normal (the low-poly look).
// Bad arguments (non-positive sizes, too few segments) log an error and leave `out` empty.
#include "platform/render/Mesh.h"

namespace ir::shapes {

enum class Shading { Flat, Smooth };

void box(Mesh& out, glm::vec3 size = {1, 1, 1});
// Axis along y, from -height/2 to +height/2, with caps; segments >= 3.
void cylinder(Mesh& out, float radius = 0.5f, float height = 2.0f, int segments = 12,
              Shading shading = Shading::Flat);
// Apex at +height/2, base (capped) at -height/2; segments >= 3.
void cone(Mesh& out, float radius = 0.5f, float height = 1.0f, int segments = 12,
          Shading shading = Shading::Flat);
// rings >= 2 latitude bands, segments >= 3 around y.
void sphere(Mesh& out, float radius = 0.5f, int rings = 8, int segments = 12,
            Shading shading = Shading::Smooth);
// In the xz plane facing +y, width along x, depth along z, a grid of subdivisions x subdivisions.
void plane(Mesh& out, float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
// In the xy plane facing -z, so a camera looking along +z sees its front; uv (0,0) bottom left.
void quad(Mesh& out, float width = 1.0f, float height = 1.0f);
// A road surface facing +y: x across [-width/2, width/2], z along [-length/2, length/2] in
// `segments` rows. u runs 0..1 across; v grows along +z by 1 every `uvTileLength` (0: every
// `width`, so square texture tiles repeat down the road).
void roadStrip(Mesh& out, float width, float length, int segments, float uvTileLength = 0.0f);

}  // namespace ir::shapes
