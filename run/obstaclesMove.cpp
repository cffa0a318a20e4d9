/*
 * Turns the direction name into a unit axis once at start, then steps along it in each frame.
 */
#include "run/obstaclesMove.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(obstaclesMove) {
    c.field("speed", &obstaclesMove::speed);
    c.field("MoveDirection", &obstaclesMove::MoveDirection);
}

namespace {
Vec3 axisNamed(const std::string& name) {
    struct Entry {
        const char* upper;
        const char* lower;
        Vec3 axis;
    };
    static const Entry kAxes[] = {
        {"X", "x", {1, 0, 0}},    {"Y", "y", {0, 1, 0}},    {"Z", "z", {0, 0, 1}},
        {"-X", "-x", {-1, 0, 0}}, {"-Y", "-y", {0, -1, 0}}, {"-Z", "-z", {0, 0, -1}},
    };
    for (const Entry& e : kAxes)
        if (name == e.upper || name == e.lower) return e.axis;
    // A zero axis makes each later step zero.
    return {0, 0, 0};
}
}  // namespace

void obstaclesMove::onStart() {
    trObject = &object();
    axis_ = axisNamed(MoveDirection);
}

void obstaclesMove::onFrame() {
    translation = Time::deltaTime() * speed;
    // At speed 10 a 0.02 s frame moves 0.2 units, along the object's own axis, so turning the
    // object turns its path.
    trObject->translate(axis_ * translation, Space::Self);
}

}  // namespace ir
