#pragma once
// The registry of known shaders. A material picks one by name; the render device reads how to
// draw it from here. Several names share one model (the device's program), differing in blend,
// culling, queue and defaults.
//
//   name                        model        blend     cull  zwrite queue fog  main colour
//   Standard, Diffuse           Lit          opaque    back  on     2000  yes  _Color
//   Specular, VertexLit         Lit          opaque    back  on     2000  yes  _Color (+ highlight)
//   Unlit/Color                 Unlit        opaque    back  on     2000  yes  _Color, no texture
//   Unlit/Texture               Unlit        opaque    back  on     2000  yes  _MainTex
//   Unlit/Transparent           Unlit        alpha     back  off    3000  yes  _MainTex
//   Transparent/Diffuse         Lit          alpha     back  off    3000  yes  _Color
//   Particles/Additive          Unlit        additive  off   off    3000  yes  2 x _TintColor
//   Particles/Alpha Blended     Unlit        alpha     off   off    3000  yes  2 x _TintColor
//   2D/UnlitAlpha Opacity       Unlit        alpha     off   off    3000  no   _Color
//   2D/Zbuf/UnlitAlphaMulti     CrossFade    alpha     off   on     3000  no   _Color
//   2D/Zbuf/UnlitAlphaColoring  TintTowards  alpha     off   on     3000  no   _Color
//   GUI/Text                    Unlit        alpha     off   off    3000  no   _Color
//
// CrossFade shows _MainTex faded into _SubTex by a weight: the float "_Blend" when the material
// sets it, else the alpha of "_SubColor" (0 = all _MainTex). TintTowards moves the texture's
// colour towards "_SubColor" by "_Blend". Particle shaders double their tint, whose neutral
// value is grey 0.5. Fog is drawn for perspective cameras only; additive shaders fade to black.
#include <glm/glm.hpp>

#include <span>
#include <string_view>

namespace ir {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };
enum class ShaderModel { Lit, Unlit, CrossFade, TintTowards };
enum class PropertyType { Color, Texture, Float };

// Render queues: opaque geometry first, then everything from kTransparentQueue on, sorted back
// to front.
constexpr int kGeometryQueue = 2000;
constexpr int kTransparentQueue = 2500;

struct ShaderProperty {
    std::string_view name;
    PropertyType type;
    glm::vec4 defaultValue{1, 1, 1, 1};  // colours; x for floats; textures default to none
};

struct ShaderInfo {
    std::string_view name;
    ShaderModel model;
    BlendMode blend;
    CullMode cull;
    bool depthWrite;
    int renderQueue;
    bool fog;
    bool textured;  // samples _MainTex
    bool specular;  // adds a highlight of _SpecColor with exponent 128 * _Shininess
    std::string_view
        mainColor;  // "_Color" or "_TintColor": the colour a per-item override replaces
    float colorScale;
    std::span<const ShaderProperty> properties;

    const ShaderProperty* findProperty(std::string_view property) const;
};

// Null for an unknown name.
const ShaderInfo* findShader(std::string_view name);
// The lit shader used when a material names an unknown one.
const ShaderInfo& defaultShader();
std::span<const ShaderInfo> knownShaders();

}  // namespace ir
