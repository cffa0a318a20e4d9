/*
 * Checks how a material resolves its named properties: a value set on the material is used first,
 * then the shader's default, and a name found in neither is logged and read as a neutral value.
 * The same stored values feed params(), the resolved set of colour, texture, blend weight and
 * culling, so several tests set a property and then read params() to see that it followed. Tests
 * that expect log lines, or none, keep a LogCapture alive around the calls they judge.
 */
#include "platform/render/Material.h"

#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

namespace ir {
namespace {

TEST(Material, InstanceCopiesEverythingUnderAnInstanceName) {
    Material m("Truck", "Standard");
    m.setColor("_Color", {1, 0, 0, 1});
    auto tex = Texture::solid({0, 1, 0, 1});
    m.setTexture("_MainTex", tex);
    m.setTextureOffset("_MainTex", {0.25f, 0.5f});
    Material copy = m.copyAsInstance();
    EXPECT_EQ(copy.name(), "Truck (Instance)");
    EXPECT_EQ(copy.color("_Color"), glm::vec4(1, 0, 0, 1));
    // Compares pointers: the instance shares the texture object rather than duplicating it.
    EXPECT_EQ(copy.texture("_MainTex"), tex);
    EXPECT_EQ(copy.textureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
    // Changing the instance leaves the shared original alone.
    copy.setColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(m.color("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(copy.params().mainColor, glm::vec4(0, 0, 1, 1));
}

TEST(Material, PropertiesComeFromTheMaterialThenTheShaderDefaults) {
    // Capturing starts before the reads because falling back to a shader default must not log,
    // unlike reading a missing property.
    LogCapture log;
    Material m("m", "Particles/Additive");
    EXPECT_TRUE(m.hasProperty("_TintColor"));
    EXPECT_TRUE(m.hasProperty("_MainTex"));
    EXPECT_FALSE(m.hasProperty("_Color"));
    EXPECT_EQ(m.color("_TintColor"), glm::vec4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m.mainColor(), glm::vec4(0.5f, 0.5f, 0.5f, 0.5f));
    m.setColor("_TintColor", {0.66f, 0.66f, 0.66f, 0.352f});
    EXPECT_EQ(m.mainColor(), glm::vec4(0.66f, 0.66f, 0.66f, 0.352f));
    EXPECT_TRUE(log.lines().empty());

    // Any name may be set; it then exists and survives a change of shader.
    m.setColor("_Custom", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_TRUE(m.hasProperty("_Custom"));
    m.setShader("Unlit/Color");
    EXPECT_EQ(m.color("_Custom"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // The tint stays stored after the shader change, but mainColor() stops using it and reads
    // "_Color" instead.
    EXPECT_EQ(m.color("_TintColor"), glm::vec4(0.66f, 0.66f, 0.66f, 0.352f));
    EXPECT_EQ(m.mainColor(), glm::vec4(1, 1, 1, 1));  // Unlit/Color's "_Color" default
}

TEST(Material, ReadingAMissingPropertyLogsAndReturnsNeutralValues) {
    Material m("Sign", "Unlit/Color");
    // Created after the material, so the count of 3 below covers just the three reads, one line
    // each.
    LogCapture log;
    EXPECT_EQ(m.color("_SpecColor"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(m.getFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(m.texture("_SubTex"), nullptr);
    EXPECT_EQ(log.count("material 'Sign'"), 3u);
    EXPECT_TRUE(log.contains("no colour property '_SpecColor'", LogLevel::Error));
    EXPECT_TRUE(log.contains("no float property '_Glossiness'", LogLevel::Error));
    EXPECT_TRUE(log.contains("no texture property '_SubTex'", LogLevel::Error));
}

TEST(Material, UnknownShaderLogsAndFallsBackToTheLitDefault) {
    LogCapture log;
    Material m("Rock", "Legacy/Bumped Nonsense");
    EXPECT_TRUE(log.contains("unknown shader 'Legacy/Bumped Nonsense'", LogLevel::Error));
    EXPECT_TRUE(log.contains("material 'Rock'", LogLevel::Error));
    // Compares addresses: the material must refer to the shared default shader itself, not an
    // equal copy.
    EXPECT_EQ(&m.shader(), &defaultShader());
    EXPECT_EQ(m.shader().model, ShaderModel::Lit);
}

TEST(Material, TransparencyComesFromTheShaderOrTheRenderQueue) {
    const struct {
        const char* shader;
        bool transparent;
    } cases[] = {{"Standard", false},
                 {"Diffuse", false},
                 {"Unlit/Texture", false},
                 {"Transparent/Diffuse", true},
                 {"Particles/Additive", true},
                 {"Particles/Alpha Blended", true},
                 {"2D/UnlitAlpha Opacity", true},
                 {"2D/Zbuf/UnlitAlphaMulti", true},
                 {"2D/Zbuf/UnlitAlphaColoring", true},
                 {"GUI/Text", true}};
    for (const auto& c : cases) {
        Material m("m", c.shader);
        EXPECT_EQ(m.isTransparent(), c.transparent) << c.shader;
    }
    Material m("m", "Standard");
    // "Standard" is opaque in the table above, so the queue alone makes this transparent; clearing
    // it with nullopt hands the choice back to the shader.
    m.setRenderQueue(3000);
    EXPECT_TRUE(m.isTransparent());
    m.setRenderQueue(std::nullopt);
    EXPECT_FALSE(m.isTransparent());
}

TEST(Material, CrossFadeWeightIsBlendWhenSetElseSubColourAlpha) {
    Material m("fade", "2D/Zbuf/UnlitAlphaMulti");
    EXPECT_FLOAT_EQ(m.params().blend, 0.0f);
    m.setColor("_SubColor", {1, 1, 1, 0.3f});
    EXPECT_FLOAT_EQ(m.params().blend, 0.3f);
    m.setColor("_SubColor", {1, 1, 1, -0.5f});  // a cross-fade may start below zero
    EXPECT_FLOAT_EQ(m.params().blend, 0.0f);
    // "_SubColor" still has alpha -0.5 here, which alone would give 0, so 0.8 shows that "_Blend"
    // takes over once set.
    m.setFloat("_Blend", 0.8f);
    EXPECT_FLOAT_EQ(m.params().blend, 0.8f);
    m.setShader("2D/Zbuf/UnlitAlphaColoring");  // tints by _Blend only
    EXPECT_FLOAT_EQ(m.params().blend, 0.8f);
}

TEST(Material, ParamsFollowTexturesAndCulling) {
    Material m("m", "Unlit/Texture");
    auto a = Texture::solid({1, 0, 0, 1});
    m.setTexture("_MainTex", a);
    m.setTextureScale("_MainTex", {2, 3});
    EXPECT_EQ(m.params().mainTex, a.get());
    // Scale is packed in xy and offset in zw; the offset was never set, so scale (2, 3) gives (2,
    // 3, 0, 0).
    EXPECT_EQ(m.params().mainTexST, glm::vec4(2, 3, 0, 0));
    EXPECT_EQ(m.cullMode(), CullMode::Back);
    m.setCullMode(CullMode::Off);
    EXPECT_EQ(m.params().cull, CullMode::Off);
    // Setting null must also clear the raw pointer in params(), or it would go on naming the old
    // texture.
    m.setTexture("_MainTex", nullptr);
    EXPECT_EQ(m.params().mainTex, nullptr);
}

}  // namespace
}  // namespace ir
