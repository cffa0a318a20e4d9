#include "platform/render/Mesh.h"

#include "platform/render/GpuResource.h"
#include "platform/render/Shapes.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace ir {
namespace {

TEST(Mesh, EveryChangeBumpsTheVersionAndBoundsFollowPositions) {
    Mesh m;
    shapes::quad(m, 2, 2);
    const std::uint32_t v0 = m.version();
    EXPECT_EQ(m.bounds().size(), glm::vec3(2, 2, 0));
    m.editPositions()[0] = {-5, -1, 0};
    EXPECT_GT(m.version(), v0);
    EXPECT_EQ(m.bounds().min, glm::vec3(-5, -1, 0));
    const std::uint32_t v1 = m.version();
    m.editColors().assign(m.vertexCount(), glm::vec4(1));
    EXPECT_GT(m.version(), v1);
    // Rewriting in place keeps the storage (no allocation for per-frame 2D quads).
    const glm::vec3* storage = m.positions().data();
    m.clear();
    shapes::quad(m, 1, 1);
    EXPECT_EQ(m.positions().data(), storage);
}

TEST(Mesh, ProblemNamesWhatMakesItUndrawable) {
    Mesh m;
    shapes::box(m);
    EXPECT_EQ(m.problem(), "");
    m.editIndices().push_back(0);
    EXPECT_NE(m.problem().find("not a multiple of 3"), std::string::npos);
    m.editIndices().back() = 999;
    m.editIndices().insert(m.editIndices().end(), {0, 1});
    EXPECT_NE(m.problem().find("index 999"), std::string::npos);
    shapes::box(m);
    m.editUvs().pop_back();
    EXPECT_NE(m.problem().find("uv count"), std::string::npos);
}

TEST(Mesh, RecalculatedNormalsPointOutOfClockwiseFaces) {
    Mesh m;
    shapes::plane(m, 4, 4, 2);
    m.editNormals().assign(m.vertexCount(), glm::vec3(1, 0, 0));
    m.recalculateNormals();
    for (glm::vec3 n : m.normals()) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 1, 0)), 0, 1e-5f);
}

struct Recorder final : GpuResourceListener {
    std::vector<std::pair<GpuResourceKind, std::uint64_t>> released;
    void resourceReleased(GpuResourceKind kind, std::uint64_t id) override {
        released.emplace_back(kind, id);
    }
};

TEST(GpuResource, DestroyedMeshesAndTexturesAreReportedByTheirUniqueIds) {
    Recorder rec;
    gpu_resources::addListener(&rec);
    std::uint64_t meshId = 0, copyId = 0, texId = 0;
    {
        Mesh a;
        Mesh b(a);  // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
        Texture t(2, 2);
        meshId = a.id();
        copyId = b.id();
        texId = t.id();
        EXPECT_NE(meshId, copyId);
    }
    gpu_resources::removeListener(&rec);
    Mesh later;  // not reported once the listener is gone
    const std::vector<std::pair<GpuResourceKind, std::uint64_t>> expected = {
        {GpuResourceKind::Texture, texId},
        {GpuResourceKind::Mesh, copyId},
        {GpuResourceKind::Mesh, meshId}};
    EXPECT_EQ(rec.released, expected);
    EXPECT_GT(later.id(), meshId);
}

// A device caches uploads by id + version: a copy must never share its source's id, and
// assigning new contents must keep the id and count as a change, or stale pixels get drawn.
TEST(GpuResource, CopiesAreNewResourcesAndAssignmentsAreChanges) {
    Mesh a;
    shapes::box(a);
    Mesh b(a);
    EXPECT_NE(b.id(), a.id());
    EXPECT_EQ(b.vertexCount(), a.vertexCount());
    EXPECT_EQ(b.bounds().max, a.bounds().max);

    Mesh c;
    const std::uint64_t cId = c.id();
    const std::uint32_t cVersion = c.version();
    c = a;
    EXPECT_EQ(c.id(), cId);
    EXPECT_GT(c.version(), cVersion);
    EXPECT_EQ(c.vertexCount(), a.vertexCount());

    // A move copies, so the source stays whole and keeps drawing what it holds.
    Mesh d(std::move(a));       // NOLINT(performance-move-const-arg)
    EXPECT_NE(d.id(), a.id());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(a.vertexCount(), d.vertexCount());
    EXPECT_EQ(a.bounds().max, d.bounds().max);

    Texture t(3, 2, {1, 0, 0, 1});
    Texture u(1, 1);
    const std::uint64_t uId = u.id();
    const std::uint32_t uVersion = u.version();
    u = t;
    EXPECT_EQ(u.id(), uId);
    EXPECT_GT(u.version(), uVersion);
    EXPECT_EQ(u.width(), 3);
    Texture moved(std::move(t));    // NOLINT(performance-move-const-arg)
    EXPECT_NE(moved.id(), t.id());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(t.pixel(2, 1), glm::u8vec4(255, 0, 0, 255));
}

}  // namespace
}  // namespace ir
