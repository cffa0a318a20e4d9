#pragma once
// A world with one Animate, frames of 0.25 s by default (exact in binary, so clocks add up
// exactly), and a record of every Finished event with the frame it came in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "animation/Keyframes.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim::test {

// Runs for `runFor` updates, counting its calls; matches another Counting of the same nonzero tag.
class Counting : public Animate::IAnimateKeyFrame {
  public:
    Counting(int id, int runFor, int tag = 0) : id(id), runFor(runFor), tag(tag) {}
    int id, runFor, tag;
    int starts = 0, stops = 0, updates = 0;
    std::function<void()> onUpdate;

    void Start() override {
        ++starts;
        updates = 0;
    }
    void Stop() override { ++stops; }
    bool Update() override {
        ++updates;
        if (onUpdate) onUpdate();
        return updates < runFor;
    }
    bool IsEqual(const IAnimateKeyFrame& obj) const override {
        auto* other = dynamic_cast<const Counting*>(&obj);
        return tag != 0 && other && other->tag == tag;
    }
    int GetId() const override { return id; }
};

struct Report {
    int id;
    long long frame;  // 1 for the first frame run
    bool operator==(const Report&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << "{id " << r.id << ", frame " << r.frame << "}";
}

class AnimateFixture : public ::testing::Test {
  protected:
    explicit AnimateFixture(float frameSeconds = 0.25f)
        : world(WorldConfig{content.path(), 7, frameSeconds}) {
        animate = world.createObject("animator")->addComponent<Animate>();
        animate->AddFinished(this, [this](int id) {
            finished.push_back({id, world.frameCount() + 1});
        });
    }

    void run(int frames) { world.run(frames); }
    // Runs until the registry is empty (at most `limit` frames); returns the frames run.
    int runToEnd(int limit = 400) {
        int n = 0;
        while (!animate->Animations.empty() && n < limit) {
            world.step();
            ++n;
        }
        return n;
    }
    std::vector<int> finishedIds() const {
        std::vector<int> ids;
        for (const Report& r : finished) ids.push_back(r.id);
        return ids;
    }
    SceneObject& make(const char* name, Vec3 position = Vec3(0)) {
        SceneObject* o = world.createObject(name);
        o->setLocalPosition(position);
        return *o;
    }

    ir::test::TempContent content;
    World world;
    Animate* animate = nullptr;
    std::vector<Report> finished;
};

}  // namespace ir::anim::test
