#pragma once
// The lightning of the storm power, on the scene light: enabled, it dims the light and flashes it
// with thunder for 2 s of every `time` seconds; disabled, it leaves the light bright. The
// schedule keeps running while disabled and then gives no flash.
#include "platform/runtime/Component.h"
#include "platform/runtime/Random.h"

namespace ir {

class Light;

class lightflicker : public Component {
  public:
    static constexpr float kDimmed = 0.3f;  // intensity during the storm power, between flashes
    static constexpr float kAfterStorm = 1.54f;  // intensity once the storm power has ended
    static constexpr float kFlashSeconds = 2;

    float time = 4;  // seconds between flashes
    float min = 0.1f;
    float max = 2.5f;
    float smoothTime = 10;
    bool doFlicker = false;
    bool isDisabled = false;
    ObjectRef auThunder;  // an object with an AudioSource

    void onCreate();
    void onStart();
    void onFrame();
    void onActivated();
    void onDeactivated();

    void startFlicker();
    void stopFlicker();

  private:
    void setIntensity(float value);

    Ref<Light> light_;
    Rng rng_;
};

}  // namespace ir
