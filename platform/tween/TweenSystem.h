#pragma once
// Runs the tweens of one world in its tween phase (after routines, before late-frame hooks).
// The application installs one per world and keeps it for the world's life:
//
//   TweenSystem tweens;           // declared after the world, so it goes first
//   world.addSubsystem(&tweens);
//
// Game code reaches it through Tween:: (Tween.h). Storage is reused from frame to frame, so a
// steady stream of tweens allocates only when the list outgrows its largest size so far.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Name.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tween.h"

namespace ir {

class TweenSystem : public Subsystem {
  public:
    // How the goal relates to the start values read when the delay ends.
    enum class Mode : std::uint8_t { To, By, Times };

    TweenSystem() = default;
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void tweens(World& world) override;

    // `verb` names the call in log lines ("moveTo"). Bad options are logged and refused.
    void start(SceneObject& obj, TweenKind kind, Mode mode, const char* verb, TweenGoal goal,
               const TweenOptions& options);
    void stop(const SceneObject& obj, std::optional<TweenKind> kind);
    void setPaused(const SceneObject& obj, bool paused);
    int count(const SceneObject& obj, std::optional<TweenKind> kind) const;
    // Tweens not yet ended, on every object.
    std::size_t size() const;

    // The system installed on the current world, looked up once per world; null, with an error
    // line, when there is none or no world is running.
    static TweenSystem* current();

  private:
    struct Record {
        ObjectRef object;
        ObjectRef target;
        bool targetGiven = false;
        Name onComplete;
        Value arg;
        const char* verb = "";
        TweenKind kind = TweenKind::Move;
        Mode mode = Mode::To;
        Space space = Space::World;
        TweenLoop loop = TweenLoop::none;
        Ease easing = Ease::linear;
        bool unscaled = false;
        bool started = false;
        bool paused = false;
        bool dead = false;
        glm::bvec3 mask{true};
        Vec3 goal{0};
        Vec3 from{0}, to{0};  // read when the delay ends
        float time = 1;
        float delay = 0;
        float elapsed = 0;
    };

    // Reads the start values; false (logged) when there is nothing to tween.
    bool begin(std::size_t index, SceneObject& o);
    // Writes the value at this point of the tween; true when a tween without loop has ended.
    bool advance(std::size_t index, SceneObject& o);
    static Vec3 read(const Record& r, const SceneObject& o);

    std::vector<Record> records_;
};

}  // namespace ir
