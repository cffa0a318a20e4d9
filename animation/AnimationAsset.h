#pragma once
// The materials and events of one sprite, read from resources/PATH.yaml and shared by every
// component that names the same path. Immutable once loaded.
//
//   sheet: [256, 32]              # the texture's size in pixels
//   materials:                    # as MeshRenderer materials: a path or an inline material
//     - {shader: "2D/UnlitAlpha Opacity", textures: {_MainTex: "animations/spinner.png"}}
//   events:                       # by number, from 0
//     - fps: 12
//       flags: [EVENT_LOOP]       # names of AnimationFlags, or a number
//       frames:
//         - {rect: [0, 0, 32, 32], anchor: [16, 16], position: [240, 160]}
//
// A frame: rect [left, top, width, height] in sheet pixels from the top left; position [x, y]
// in screen pixels from the top left (the anchor lands at position - anchor); anchor [x, y] in
// sprite pixels (default: the sprite's centre); scale [x, y] (default [1, 1], negative mirrors);
// angle in degrees clockwise (default 0); material (index, default 0); name, opacity and wav are
// accepted and not kept. docs/SCENES.md has the whole format; tools/sprites writes it.
#include <memory>
#include <string>
#include <vector>

#include "animation/Animation2DEvent.h"
#include "animation/Animation2DTypes.h"
#include "platform/render/Material.h"
#include "platform/runtime/FieldCodec.h"

namespace ir::anim {

class AnimationAsset {
  public:
    Animation2DImportSettings ImportSettings = Animation2DImportSettings::Simple;
    std::vector<std::shared_ptr<Material>> Materials;
    std::vector<Animation2DEvent> Events;

    // Events[eventId]; an id outside the events is logged and yields an empty event.
    const Animation2DEvent& operator[](int eventId) const;
    // Null when the id is outside the events (no log line).
    const Animation2DEvent* find(int eventId) const;
    int eventCount() const { return static_cast<int>(Events.size()); }

    const std::string& path() const { return path_; }

    // The shared asset at resources/PATH.yaml of the current world's content; null with a log
    // line naming the file, line and column when it is missing or bad.
    static std::shared_ptr<AnimationAsset> Load(const std::string& resourcePath);
    // Reads an asset from a parsed file; refuses a bad one by throwing LoadError at the node.
    static std::shared_ptr<AnimationAsset> FromData(const DataNode& doc, LoadContext& ctx,
                                                    std::string path = {});
    // Forgets loaded assets (tests, a new content folder).
    static void ClearCache();

  private:
    std::string path_;
};

}  // namespace ir::anim

namespace ir {
// `EventsAsset: "animations/spinner"` loads the asset when the file is read; a missing or bad
// asset refuses the file with its own path and position.
template <>
struct FieldCodec<std::shared_ptr<anim::AnimationAsset>> {
    static void decode(const DataNode& n, std::shared_ptr<anim::AnimationAsset>& v,
                       LoadContext& ctx);
};
}  // namespace ir
