// The scene-wide components reached through Instance(): after a scene load each resolves to
// the new scene's component, never to one that went with the old scene or lives in another
// world, and without one it says so.
#include <gtest/gtest.h>

#include <string>

#include "animation/Animate.h"
#include "animation/FadeEffects.h"
#include "animation/MicroSoundSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim {
namespace {

template <class T>
struct Kind;
template <>
struct Kind<Animate> {
    static constexpr const char* name = "Animate";
};
template <>
struct Kind<FadeEffects> {
    static constexpr const char* name = "FadeEffects";
};
template <>
struct Kind<MicroSoundSystem> {
    static constexpr const char* name = "MicroSoundSystem";
};

template <class T>
class SingletonTest : public ir::test::WorldTest {
  protected:
    static std::string missingLine() {
        const std::string n = Kind<T>::name;
        return "Could not locate an " + n + " object. You have to have exactly one " + n +
               " in the scene.";
    }
    // A scene whose object `holder` carries the component (or nothing when holder is empty).
    void writeScene(const std::string& scene, const std::string& holder) {
        std::string text = "objects:\n  - name: other\n";
        if (!holder.empty())
            text += "  - name: " + holder + "\n    components: [" + Kind<T>::name + "]\n";
        content.write("scenes/" + scene + ".yaml", text);
    }
    T* load(const std::string& scene) {
        std::string error;
        EXPECT_TRUE(world.loadSceneNow(scene, &error)) << error;
        world.step();
        return world.findComponent<T>();
    }
};

using Kinds = ::testing::Types<Animate, FadeEffects, MicroSoundSystem>;
TYPED_TEST_SUITE(SingletonTest, Kinds);

TYPED_TEST(SingletonTest, ResolvesToTheCurrentScenesComponentAfterEachLoad) {
    this->writeScene("First", "one");
    this->writeScene("Second", "two");
    TypeParam* first = this->load("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TypeParam::Instance(), first);
    const Ref<TypeParam> old(first);

    TypeParam* second = this->load("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(old.get());  // went with its scene
    EXPECT_EQ(TypeParam::Instance(), second);
    EXPECT_EQ(TypeParam::Instance()->object().name(), "two");

    // Reloading the same scene makes a new component; the old one is not kept.
    const Ref<TypeParam> before(second);
    TypeParam* again = this->load("Second");
    EXPECT_FALSE(before.get());
    EXPECT_EQ(TypeParam::Instance(), again);
}

TYPED_TEST(SingletonTest, ASceneWithoutOneYieldsNoneWithItsLine) {
    this->writeScene("With", "one");
    this->writeScene("Without", "");
    ASSERT_NE(this->load("With"), nullptr);
    ASSERT_NE(TypeParam::Instance(), nullptr);
    this->load("Without");
    LogCapture log;
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, this->missingLine());
}

TYPED_TEST(SingletonTest, ADestroyedComponentIsNeverReturned) {
    this->writeScene("Scene", "one");
    TypeParam* c = this->load("Scene");
    ASSERT_EQ(TypeParam::Instance(), c);
    this->world.destroyImmediate(&c->object());
    LogCapture log;
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    EXPECT_TRUE(log.contains(this->missingLine(), LogLevel::Error));
    // A new one placed during play is found.
    auto* fresh = this->world.createObject("late")->template addComponent<TypeParam>();
    EXPECT_EQ(TypeParam::Instance(), fresh);
}

TYPED_TEST(SingletonTest, AComponentOfAnotherWorldIsNotTheInstance) {
    this->writeScene("Scene", "one");
    TypeParam* mine = this->load("Scene");
    ASSERT_EQ(TypeParam::Instance(), mine);
    {
        ir::test::TempContent otherContent;
        World other(WorldConfig{otherContent.path(), 1, 0.02f});  // the running world now
        LogCapture log;
        EXPECT_EQ(TypeParam::Instance(), nullptr);
        EXPECT_TRUE(log.contains(this->missingLine()));
    }
    EXPECT_EQ(TypeParam::Instance(), mine);
}

TYPED_TEST(SingletonTest, AComponentKeptThroughTheSceneChangeStaysTheInstance) {
    this->writeScene("First", "keeper");
    this->writeScene("Second", "");
    TypeParam* kept = this->load("First");
    ASSERT_NE(kept, nullptr);
    this->world.surviveSceneChange(&kept->object());
    this->load("Second");
    EXPECT_EQ(TypeParam::Instance(), kept);
}

}  // namespace
}  // namespace ir::anim
