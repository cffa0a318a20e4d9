#pragma once
// Text shown in the world (or in front of the HUD camera), laid out in the object's xy plane so a
// camera looking along +z reads it. characterSize is the line height in world units.
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Renderer.h"

namespace ir {

class TextMesh : public Renderer {
  public:
    std::string text;
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;
    Color color;
    bool bold = false;

    Bounds localBounds() const override;
    void submit(RenderFrame& frame, const Mat4& world) const override;
    void onCreate();

  private:
    const Font* font_ = nullptr;
};

std::span<const std::pair<const char*, int>> enumNames(TextAnchor);
std::span<const std::pair<const char*, int>> enumNames(TextAlignment);

}  // namespace ir
