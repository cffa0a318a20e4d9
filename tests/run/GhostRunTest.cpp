// The ghost of the best run in the real GamePlay scene: each run's path is kept when it beats
// the vehicle's best, and a kept best run is driven by a translucent copy of the vehicle once
// the intro is over, where the option asks for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Options.h"
#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"
#include "platform/runtime/Bytes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserData.h"
#include "run/GhostRun.h"
#include "screens/GameplayUI.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

namespace fs = std::filesystem;

// A straight path at a fixed x with a sample every 6 units towards negative z and a yaw cycling
// through 0, 2 and 4; sample 4 has z -24 and yaw 2. The distance is not worked out from the
// samples, so a short path can still claim a record of 1e6.
GhostPath laneRun(float x, int samples, float distance) {
    GhostPath p;
    p.distance = distance;
    for (int i = 0; i < samples; ++i) p.samples.push_back({{x, 0, -6.0f * i}, 2.0f * (i % 3)});
    return p;
}

TEST(GhostPath, PosesLieBetweenSamplesAndEndWithThePath) {
    GhostPath p = laneRun(4, 3, 10);  // z 0, -6, -12 at steps 0, 5, 10
    GhostSample s;
    ASSERT_TRUE(p.poseAt(0, s));
    EXPECT_EQ(s.position.z, 0);
    // Step 7 is 2 of the 5 steps past sample 1, so the blend is 0.4: z is -6 - 2.4 = -8.4 and yaw
    // is 2 + 0.8 = 2.8.
    ASSERT_TRUE(p.poseAt(7, s));
    EXPECT_FLOAT_EQ(s.position.z, -6 - 6 * 0.4f);
    EXPECT_FLOAT_EQ(s.yaw, 2 + 2 * 0.4f);
    ASSERT_TRUE(p.poseAt(10, s));
    EXPECT_FLOAT_EQ(s.position.z, -12);
    // The last sample's own step still has a pose; one step further, or any step before 0, has
    // none.
    EXPECT_FALSE(p.poseAt(11, s));
    EXPECT_FALSE(p.poseAt(-1, s));
}

TEST(GhostPath, AKeptRunReadsBackAndABadFileIsRefusedWithWhatIsWrong) {
    const GhostPath p = laneRun(-4, 50, 1234.5f);
    const std::string good = encodeGhostPath(p);
    GhostPath back;
    ASSERT_EQ(decodeGhostPath(good, back), "");
    EXPECT_EQ(back.distance, 1234.5f);
    ASSERT_EQ(back.samples.size(), 50u);
    EXPECT_EQ(back.samples[49].position.z, p.samples[49].position.z);

    // Wraps a handmade body in a valid frame, so that decoding gets past the frame and the body's
    // own checks are what refuse it.
    const auto reframed = [](const std::string& body) {
        return bytes::frame(std::string_view("IRGHOST\x1a", 8), kGhostFormat, body);
    };
    bytes::Writer nan;
    nan.varint(0);
    nan.f32(1);
    nan.varint(5);
    nan.varint(1);
    // Each sample is four floats, the position's x, y and z and then the yaw; the header before
    // them ends with the steps per sample and the count.
    for (float f : {0.0f, NAN, 0.0f, 0.0f}) nan.f32(f);
    // Each finite, but the step between them was not: the ghost's blend made a NaN pose.
    bytes::Writer far;
    far.varint(0);
    far.f32(1);
    far.varint(5);
    far.varint(2);
    // The difference, 6e38, is beyond the largest float of about 3.4e38 and becomes infinite. The
    // refusal names sample 0, so the first position is already out of range by itself.
    for (float f : {-3e38f, 0.0f, 0.0f, 0.0f, 3e38f, 0.0f, 0.0f, 0.0f}) far.f32(f);
    bytes::Writer many;
    many.varint(0);
    many.f32(1);
    many.varint(5);
    // Claims about a billion samples with no bytes behind them; the count has to be refused
    // against the data that is left.
    many.varint(1u << 30);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a recording", std::string("IRONREC\x1a", 8) + "xxxxxxxxxx", "not a best run file"},
        {"cut short", good.substr(0, good.size() - 17), "cut short"},
        {"a sample not a number", reframed(nan.data()), "bad sample 0"},
        {"samples far off any road", reframed(far.data()), "bad sample 0"},
        {"more samples than bytes", reframed(many.data()), "bad count of samples"},
        {"no steps per sample", reframed(std::string("\0\0\0\0\0\0", 6)), "bad header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GhostPath out;
        // A marker value: a refused file must leave the caller's path untouched.
        out.distance = -7;
        EXPECT_NE(decodeGhostPath(c.bytes, out).find(c.says), std::string::npos)
            << decodeGhostPath(c.bytes, out);
        EXPECT_EQ(out.distance, -7);
    }
}

struct GhostRig : ScreenRig {
    // One folder per test: ctest runs them side by side.
    fs::path folder = fs::temp_directory_path() /
                      (std::string("ironroad-ghost-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                       std::to_string(::getpid()));
    // The folder, the selected vehicle and the option are all set before start() opens the scene.
    // Tests put their best run file in place between the two.
    explicit GhostRig(bool ghostOn = true) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        setUserDataFolder(folder.string());
        stored().setInt(keys::totalcash, 100);
        stored().setInt(keys::selectedtank, 0);
        setOption(Option::ghost, ghostOn ? 1.0f : 0.0f);
    }
    ~GhostRig() {
        setUserDataFolder("");
        fs::remove_all(folder);
    }
    // The 0 is the vehicle's index and has to match the selectedtank stored in the constructor.
    std::string file() const { return ghostFile(folder.string(), 0); }
    void start() {
        open("GamePlay");
        run(2);
    }
    GhostRun& ghost() { return component<GhostRun>("ghost"); }
    // The damage brings up the save-me popup rather than ending the run at once, so scripted keys
    // move right and confirm. Ten frames take in the last key event on frame 6. A failed ASSERT
    // here leaves only this helper, not the calling test.
    void endRun() {
        RunState::current().stromstatus = StromStatus::deactive;
        named("playertruck").sendMessage(Name("DecreasePlayerLife"), 20);
        ASSERT_EQ(component<GameplayUI>("scriptObject").openPopup(), "popup_saveme");
        keys("0 key right down\n2 key right up\n4 key return down\n6 key return up\n");
        run(10);
        ASSERT_TRUE(RunState::current().isGameOver);
    }
};

TEST(GhostRun, TheBestRunDrivesBesideThePlayerAfterTheIntroTranslucent) {
    GhostRig r;
    // A record of 1e6 is out of the player's reach, so the run in this test cannot replace it.
    ASSERT_EQ(saveGhostPath(r.file(), laneRun(4, 400, 1e6f)), "");
    r.start();
    SceneObject& car = r.named("playertruck");
    r.run(100);
    EXPECT_FALSE(r.ghost().showing()) << "the intro shows the player alone";
    r.run(250);
    ASSERT_TRUE(r.ghost().showing());
    GhostSample pose;
    // The expected pose is taken at the ghost's own step count, so the check does not depend on
    // the frame at which the intro ends.
    ASSERT_TRUE(r.ghost().best().poseAt(r.ghost().steps(), pose));
    const Vec3 at = r.named("ghost").position();
    const Vec3 start = r.ghost().start();
    // Recorded positions are relative to the start: the lane offset of 4 and the sample's z are
    // added to it.
    EXPECT_NEAR(at.x, start.x + 4, 1e-4);
    EXPECT_NEAR(at.z, start.z + pose.position.z, 1e-3);
    EXPECT_NEAR(start.z, -15, 1) << "where the vehicle was created";
    EXPECT_GT(std::abs(at.x - car.position().x), 2) << "beside the player, not inside it";
    EXPECT_EQ(r.named("ghost").components().size(), 1u) << "no collider, no weapon";

    // Only active parts with a mesh are counted, since the ghost must submit one draw item for
    // each of these and nothing more.
    int parts = 0;
    for (MeshRenderer* m : car.getComponentsInChildren<MeshRenderer>())
        parts += m->mesh && m->isActiveAndEnabled();
    RenderFrame frame;
    r.ghost().submit(frame, Mat4(1));
    ASSERT_GT(parts, 0);
    ASSERT_EQ(static_cast<int>(frame.items.size()), parts);
    for (const DrawItem& d : frame.items) {
        EXPECT_TRUE(d.material->isTransparent());
        EXPECT_EQ(d.material->shader().blend, BlendMode::Alpha);
        EXPECT_FLOAT_EQ(d.material->mainColor().a, GhostRun::kOpacity);
    }

    // The last of the 400 samples is at step 399 * 5 = 1995, so 2000 more frames are enough to
    // pass it.
    r.run(2000);  // 400 samples are 40 s of the run; the ghost's run ended there
    EXPECT_FALSE(r.ghost().showing());
}

TEST(GhostRun, SwitchedOffInTheOptionsNoGhostIsDrawn) {
    GhostRig r(false);
    ASSERT_EQ(saveGhostPath(r.file(), laneRun(4, 400, 1e6f)), "");
    r.start();
    r.run(300);
    EXPECT_FALSE(r.ghost().showing());
    RenderFrame frame;
    r.ghost().submit(frame, Mat4(1));
    EXPECT_TRUE(frame.items.empty());
    // The option only governs the drawing; the file is still read, so the best distance stays
    // known.
    EXPECT_FALSE(r.ghost().best().samples.empty()) << "kept, only not shown";
}

TEST(GhostRun, ARunLongerThanTheBestIsKeptAtGameOverAndAShorterOneIsNot) {
    {
        // No file exists yet, so any finished run is the best.
        GhostRig r;
        r.start();
        r.run(400);
        r.endRun();
        const float distance = RunState::current().runDistance;
        ASSERT_GT(distance, 0);
        GhostPath kept;
        bool found = false;
        ASSERT_EQ(loadGhostPath(r.file(), kept, found), "");
        ASSERT_TRUE(found);
        EXPECT_EQ(kept.vehicle, 0);
        EXPECT_EQ(kept.distance, distance);
        // A sample is taken at step 0 and then every kSampleSteps: with 5 steps per sample, 12
        // steps give samples at 0, 5 and 10, which is 12 / 5 + 1 = 3.
        EXPECT_EQ(static_cast<std::int64_t>(kept.samples.size()),
                  r.ghost().steps() / GhostPath::kSampleSteps + 1);
        EXPECT_LT(kept.samples.back().position.z, -100) << "the path goes along the road";
    }
    {
        // Both rigs use the same folder, named after the test and the process. The first must be
        // gone before this one is built, or its destructor would delete this one's files.
        GhostRig r;
        const std::string longer = encodeGhostPath(laneRun(4, 10, 1e6f));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the scene opens.
        std::ofstream(r.file(), std::ios::binary) << longer;
        r.start();
        r.run(400);
        r.endRun();
        // A few more frames give a late save the chance to show; the file must still match byte
        // for byte.
        r.run(5);
        std::ifstream in(r.file(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), longer);
    }
}

// A damaged best run is refused with a line naming it, and the run goes on without a ghost.
TEST(GhostRun, ADamagedBestRunIsNamedAndTheRunGoesOn) {
    GhostRig r;
    std::ofstream(r.file(), std::ios::binary)
        << encodeGhostPath(laneRun(4, 400, 1e6f)).substr(0, 40);
    // Capturing begins before the scene opens, because the refusal is logged while the run is
    // being set up.
    LogCapture log;
    r.start();
    r.run(300);
    EXPECT_FALSE(r.ghost().showing());
    EXPECT_TRUE(log.contains("Best run not used: " + r.file() + ": cut short"));
}

}  // namespace
}  // namespace ir::test
