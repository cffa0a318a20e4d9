/*
 * Checks that refilling a frame with the same load reuses its arrays, and that particles are
 * counted into the batch begun last. One helper plays the part of a whole frame's filling; the
 * tests then compare data pointers, sizes and the text found through stored offsets.
 */
#include "platform/render/RenderFrame.h"

#include "platform/render/Shapes.h"
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

namespace ir {
namespace {

// clear() comes first so each call starts a new frame, and beginParticles() must precede
// addParticle(), which otherwise logs an error and drops the particle.
void fillOnce(RenderFrame& f, const Mesh& mesh, const Material& mat, const Font& font, int n) {
    f.clear();
    f.cameras.emplace_back();
    for (int i = 0; i < n; ++i) f.addDraw(mesh, mat, glm::mat4(1));
    f.beginParticles(mat);
    for (int i = 0; i < n; ++i) f.addParticle({0, 0, 0}, 1, glm::vec4(1));
    f.addText(font, "score 1234", glm::mat4(1), {}, glm::vec4(1));
    f.addGuiText(font, "Cash", {0, 0, 10, 10}, {}, glm::vec4(1));
    f.addGuiBox({0, 0, 5, 5}, glm::vec4(1));
}

TEST(RenderFrame, RefillingKeepsEveryArraysStorage) {
    Mesh mesh;
    shapes::box(mesh);
    Material mat;
    Font font;  // layout is not needed to fill a frame
    RenderFrame f;
    fillOnce(f, mesh, mat, font, 50);
    const auto* items = f.items.data();
    const auto* particles = f.particles.data();
    const auto* gui = f.gui.data();
    const char* text = f.textPool.data();
    // The load stays at 50, so the first fill's capacity is enough; a larger n could rightly move
    // the arrays.
    for (int k = 0; k < 3; ++k) fillOnce(f, mesh, mat, font, 50);
    EXPECT_EQ(f.items.data(), items);
    EXPECT_EQ(f.particles.data(), particles);
    EXPECT_EQ(f.gui.data(), gui);
    EXPECT_EQ(f.textPool.data(), text);
    EXPECT_EQ(f.items.size(), 50u);
    EXPECT_EQ(f.text(f.texts[0].textOffset, f.texts[0].textLength), "score 1234");
    // gui[0] is the text because fillOnce adds it before the box.
    EXPECT_EQ(f.text(f.gui[0].textOffset, f.gui[0].textLength), "Cash");
}

TEST(RenderFrame, ParticlesGoToTheLatestBatch) {
    Material a, b;
    RenderFrame f;
    {
        LogCapture log;
        f.addParticle({0, 0, 0}, 1, glm::vec4(1));
        EXPECT_TRUE(log.contains("no batch begun", LogLevel::Error));
        EXPECT_TRUE(f.particles.empty());
    }
    f.beginParticles(a);
    f.addParticle({1, 0, 0}, 1, glm::vec4(1));
    f.beginParticles(b, 4);
    f.addParticle({2, 0, 0}, 1, glm::vec4(1));
    f.addParticle({3, 0, 0}, 1, glm::vec4(1));
    ASSERT_EQ(f.particleBatches.size(), 2u);
    EXPECT_EQ(f.particleBatches[0].count, 1u);
    // Batch a owns particle 0, so b starts at index 1 and counts two.
    EXPECT_EQ(f.particleBatches[1].first, 1u);
    EXPECT_EQ(f.particleBatches[1].count, 2u);
    EXPECT_EQ(f.particleBatches[1].layerBit, 4u);
    EXPECT_EQ(f.particles[f.particleBatches[1].first].position.x, 2.0f);
}

}  // namespace
}  // namespace ir
