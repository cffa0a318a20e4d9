/*
 * Holds the shader table and the property lists its rows point to, and looks both up by exact name
 * with a plain walk from the front. The rows keep spans onto the lists, and callers get pointers,
 * references or spans into these static arrays, so nothing handed out needs freeing. Rows are
 * filled by position: fog, textured and specular are three bools side by side, and swapping two of
 * them still compiles.
 */
#include "platform/render/Shader.h"

#include <array>

namespace ir {

namespace {

using P = ShaderProperty;
constexpr PropertyType C = PropertyType::Color, T = PropertyType::Texture, F = PropertyType::Float;

// Differs from kSpecularProps only in the default of "_SpecColor". The rows using this list have
// specular on too, but a black highlight adds nothing until a material sets a colour. The default
// shininess gives an exponent of 128 * 0.078, about 10.
constexpr std::array kDiffuseProps = {
    P{"_Color", C, {1, 1, 1, 1}}, P{"_MainTex", T}, P{"_SpecColor", C, {0, 0, 0, 1}},
    P{"_Emission", C, {0, 0, 0, 1}}, P{"_Shininess", F, {0.078f, 0, 0, 0}}};
constexpr std::array kSpecularProps = {
    P{"_Color", C, {1, 1, 1, 1}}, P{"_MainTex", T}, P{"_SpecColor", C, {0.5f, 0.5f, 0.5f, 1}},
    P{"_Emission", C, {0, 0, 0, 1}}, P{"_Shininess", F, {0.078f, 0, 0, 0}}};
constexpr std::array kTransparentProps = {P{"_Color", C, {1, 1, 1, 1}}, P{"_MainTex", T}};
constexpr std::array kColorProps = {P{"_Color", C, {1, 1, 1, 1}}};
// Has no "_Color", though the rows using it name that as their main colour:
// findProperty(mainColor) gives null for them, and a caller has to expect that.
constexpr std::array kTextureProps = {P{"_MainTex", T}};
constexpr std::array kParticleProps = {P{"_TintColor", C, {0.5f, 0.5f, 0.5f, 0.5f}},
                                       P{"_MainTex", T}};
// The alpha of "_SubColor" defaults to 0 here because it doubles as the fade weight when "_Blend"
// is not set; in kColoringProps the weight is "_Blend" alone, so there the alpha can be 1.
constexpr std::array kMultiProps = {P{"_Color", C, {1, 1, 1, 1}}, P{"_MainTex", T}, P{"_SubTex", T},
                                    P{"_SubColor", C, {1, 1, 1, 0}}, P{"_Blend", F, {0, 0, 0, 0}}};
constexpr std::array kColoringProps = {P{"_Color", C, {1, 1, 1, 1}}, P{"_MainTex", T},
                                       P{"_SubTex", T}, P{"_SubColor", C, {1, 1, 1, 1}},
                                       P{"_Blend", F, {0, 0, 0, 0}}};

constexpr auto Lit = ShaderModel::Lit;
constexpr auto Unlit = ShaderModel::Unlit;
constexpr auto Opaque = BlendMode::Opaque;
constexpr auto Alpha = BlendMode::Alpha;
constexpr auto Add = BlendMode::Additive;
constexpr auto Back = CullMode::Back;
constexpr auto Off = CullMode::Off;

// name, model, blend, cull, zwrite, queue, fog, textured, specular, main colour, scale, props
const std::array kShaders = {
    ShaderInfo{"Standard", Lit, Opaque, Back, true, 2000, true, true, true, "_Color", 1,
               kDiffuseProps},
    ShaderInfo{"Diffuse", Lit, Opaque, Back, true, 2000, true, true, true, "_Color", 1,
               kDiffuseProps},
    ShaderInfo{"Specular", Lit, Opaque, Back, true, 2000, true, true, true, "_Color", 1,
               kSpecularProps},
    ShaderInfo{"VertexLit", Lit, Opaque, Back, true, 2000, true, true, true, "_Color", 1,
               kSpecularProps},
    ShaderInfo{"Unlit/Color", Unlit, Opaque, Back, true, 2000, true, false, false, "_Color", 1,
               kColorProps},
    // Tracers and muzzle flashes: a light of its own that fog does not swallow, so danger
    // reads as far as it can reach.
    ShaderInfo{"Unlit/Glow", Unlit, Opaque, Back, true, 2000, false, false, false, "_Color", 1,
               kColorProps},
    ShaderInfo{"Unlit/Texture", Unlit, Opaque, Back, true, 2000, true, true, false, "_Color", 1,
               kTextureProps},
    ShaderInfo{"Unlit/Transparent", Unlit, Alpha, Back, false, 3000, true, true, false, "_Color", 1,
               kTextureProps},
    ShaderInfo{"Transparent/Diffuse", Lit, Alpha, Back, false, 3000, true, true, false, "_Color", 1,
               kTransparentProps},
    ShaderInfo{"Particles/Additive", Unlit, Add, Off, false, 3000, true, true, false, "_TintColor",
               2, kParticleProps},
    ShaderInfo{"Particles/Alpha Blended", Unlit, Alpha, Off, false, 3000, true, true, false,
               "_TintColor", 2, kParticleProps},
    ShaderInfo{"2D/UnlitAlpha Opacity", Unlit, Alpha, Off, false, 3000, false, true, false,
               "_Color", 1, kTransparentProps},
    ShaderInfo{"2D/Zbuf/UnlitAlphaMulti", ShaderModel::CrossFade, Alpha, Off, true, 3000, false,
               true, false, "_Color", 1, kMultiProps},
    ShaderInfo{"2D/Zbuf/UnlitAlphaColoring", ShaderModel::TintTowards, Alpha, Off, true, 3000,
               false, true, false, "_Color", 1, kColoringProps},
    ShaderInfo{"GUI/Text", Unlit, Alpha, Off, false, 3000, false, true, false, "_Color", 1,
               kTransparentProps},
};

}  // namespace

const ShaderProperty* ShaderInfo::findProperty(std::string_view property) const {
    for (const ShaderProperty& p : properties)
        if (p.name == property) return &p;
    return nullptr;
}

// An unknown name gives null and not the default, so the caller can tell the two apart and choose
// defaultShader() itself.
const ShaderInfo* findShader(std::string_view name) {
    for (const ShaderInfo& s : kShaders)
        if (s.name == name) return &s;
    return nullptr;
}

const ShaderInfo& defaultShader() {
    // The default is picked by place: a row put ahead of "Standard" in the table would become the
    // default.
    return kShaders[0];
}

std::span<const ShaderInfo> knownShaders() {
    return kShaders;
}

}  // namespace ir
