#pragma once
// A screen for dispatcher tests: an orthographic camera over 1280 x 720 pixels placed so that a
// screen pixel (x, y) is the world point (x, y), the scene's DragObserver, scripted input, and
// buttons whose TouchDown / TouchUp handlers write "down:NAME" / "up:NAME" the way a screen's
// processButtonsDown / processButtonsUp tell buttons apart.
#include <memory>
#include <string>
#include <vector>

#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/services/App.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

// Stands in for a screen: one handler for every button's TouchDown, one for TouchUp.
struct ButtonScreen {
    std::vector<std::string> calls;
    std::vector<bool> cancelled;  // per call
    void processButtonsDown(ObserverTouch& touch) { record("down:", touch); }
    void processButtonsUp(ObserverTouch& touch) { record("up:", touch); }
    void record(const char* what, ObserverTouch& touch) {
        calls.push_back(
            what + (touch.TouchCollider ? touch.TouchCollider->object().name() : std::string("?")));
        cancelled.push_back(touch.Cancelled);
    }
};

class InputSceneTest : public WorldTest {
  protected:
    InputSceneTest() {
        App::setScreenSize(1280, 720);
        SceneObject* camObj = world.createObject("camGUI");
        camObj->setPosition({640, 360, -10});
        cam = camObj->addComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 360;
        dispatcher = world.createObject("Input")->addComponent<DragObserver>();
        dispatcher->Cam = Ref<Camera>(cam);
    }

    // A button `size` pixels wide and high centred on screen point `at`, at depth z.
    ObserverCollider* button(const std::string& name, Vec2 at, Vec2 size = {100, 50}, float z = 0) {
        SceneObject* o = world.createObject(name);
        o->setPosition({at, z});
        auto* b = o->addComponent<ObserverCollider>();
        b->ColliderSize = {size, 1};
        b->TouchDown +=
            ObserverColliderTouchEventHandler::of(&screen, &ButtonScreen::processButtonsDown);
        b->TouchUp +=
            ObserverColliderTouchEventHandler::of(&screen, &ButtonScreen::processButtonsUp);
        allColliders.push_back(b);
        return b;
    }

    void script(const std::string& text) {
        std::vector<ScriptedEvent> events;
        ASSERT_EQ(parseInputScript(text, "test.txt", events), "");
        input.setSource(std::make_unique<ScriptedInput>(std::move(events)));
    }
    // Runs frames until the world's frame count reaches `frame` (that frame not yet run).
    void runTo(int frame) {
        while (world.frameCount() < frame) world.step();
    }
    int running() const {
        int n = 0;
        for (const ObserverTouch& t : dispatcher->Touches) n += t.Running ? 1 : 0;
        return n;
    }

    Camera* cam = nullptr;
    DragObserver* dispatcher = nullptr;
    ButtonScreen screen;
    std::vector<ObserverCollider*> allColliders;
    InputSystem input{world};
};

}  // namespace ir::test
