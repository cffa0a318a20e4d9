#pragma once
// The game's own screen scenes (scenes/ and resources/ of the source tree) in a headless world:
// tweens, fades, scripted keys and touches, the main-thread queue the services report through,
// the desktop's stand-in ad networks when asked for, an in-memory settings store, recorded
// addresses and a count of the scenes loaded. Frames are 0.02 s. Another content folder may
// stand in for the source tree's.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CommonFunctions.h"
#include "platform/audio/AudioListener.h"
#include "platform/backends/null/NullServices.h"
#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderHooks.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/StandInAds.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"

namespace ir::test {

// How often each scene was loaded, in order.
class SceneLog : public Subsystem {
  public:
    void sceneLoaded(World& w) override { loaded.push_back(w.sceneName()); }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : loaded) n += s == name;
        return n;
    }
    std::vector<std::string> loaded;
};

class ScreenRig {
  public:
    explicit ScreenRig(int width = 1280, int height = 720,
                       const std::string& content = IRONROAD_SOURCE_DIR)
        : settings_(makeMemorySettings()), world(WorldConfig{content, 3, 0.02f}) {
        Settings::setCurrent(settings_.get());
        App::setBackend(&services);
        App::setScreenSize(width, height);
        App::clearQuitRequest();
        AudioListener::setVolume(1);
        CommonFunctions::resetAds();
        installRenderHooks();
        world.addSubsystem(&tweens);
        world.addSubsystem(&scenes);
    }
    ~ScreenRig() {
        CommonFunctions::resetAds();
        ads.reset();
        App::clearQuitRequest();
        App::setBackend(nullptr);
        AudioListener::setVolume(1);
        Settings::setCurrent(nullptr);
    }
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    Settings& stored() { return *settings_; }
    // Both stand-in networks, filling every request or none; videos last `videoSeconds`.
    void useAds(bool ready, float videoSeconds = 0.2f) {
        StandInAds::Config config;
        config.ready = ready;
        config.videoSeconds = videoSeconds;
        config.rewardedPlacements = {"rewardedVideo"};
        ads = std::make_unique<StandInAds>(world, queue, config);
        ads->install();
    }
    void open(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(world.loadSceneNow(scene, &error)) << error;
    }
    void load(const std::string& yaml) {
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        ASSERT_TRUE(loader.buildSceneText(yaml, "screen.yaml", roots, &error)) << error;
        loader.activateScene(roots);
    }
    // Scripted keys from now on, frames counted from the next one.
    void keys(const std::string& text) {
        std::vector<ScriptedEvent> events;
        ASSERT_EQ(parseInputScript(text, "keys.txt", events), "");
        for (ScriptedEvent& e : events) e.frame += world.frameCount();
        input.setSource(std::make_unique<ScriptedInput>(std::move(events)));
    }
    void run(int frames) { world.run(frames); }
    SceneObject* find(const std::string& path) const {
        SceneObject* o = world.find(path);
        return o ? o : world.findIncludingInactive(path);
    }
    SceneObject& named(const std::string& path) const {
        SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) const {
        T* c = named(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        for (SceneObject* r : world.roots()) n += r->name() == name && !r->destroyed();
        return n;
    }

    std::unique_ptr<Settings> settings_;
    NullServices services;
    World world;
    InputSystem input{world};
    MainThreadQueue queue{world};
    TweenSystem tweens;
    std::unique_ptr<StandInAds> ads;
    SceneLog scenes;
};

}  // namespace ir::test
