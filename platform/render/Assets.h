#pragma once
// Materials, meshes and textures as scene files name them, shared between every object that
// names the same thing (so the renderer can draw them together).
//
//   material: "materials/road"                 # resources/materials/road.yaml
//   material: {shader: Standard, colors: {_Color: [0.8, 0.2, 0.1]}}
//   mesh: {primitive: box, size: [2, 1, 4]}
//   texture: "textures/road.png"                # a file under resources/
//   texture: {generate: checker, size: 64, cells: 8, a: [1,1,1], b: [0,0,0]}
//
// A material file: shader, colors (name: colour), floats (name: number), textures (name:
// texture or {texture, scale: [u, v], offset: [u, v]}), renderQueue, cull (back, front, off).
// Meshes: primitive box (size), cylinder (radius, height, segments), cone (radius, height,
// segments), sphere (radius, rings, segments), plane (width, depth, subdivisions), quad (width,
// height), road (width, length, segments, tile); `smooth: true` for smooth shading.
#include <memory>

#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/runtime/FieldCodec.h"

namespace ir {

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void decode(const DataNode& n, std::shared_ptr<Material>& v, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void decode(const DataNode& n, std::shared_ptr<Mesh>& v, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static void decode(const DataNode& n, std::shared_ptr<Texture>& v, LoadContext& ctx);
};

namespace assets {
// The shared material of resources/PATH.yaml; null with a log line when it is missing or bad.
std::shared_ptr<Material> material(const std::string& resourcePath);
// A shared primitive mesh built once per distinct description.
std::shared_ptr<Mesh> primitive(const DataNode& description);
std::shared_ptr<Texture> texture(const std::string& resourcePath);
// The game's fonts (DejaVu Sans, regular or bold), loaded once; null with a log line if missing.
std::shared_ptr<Font> font(bool bold = false);
// Drops every cached asset (tests; a new content folder).
void clearCaches();
}  // namespace assets

}  // namespace ir
