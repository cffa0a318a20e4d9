/*
 * Turns an object's bounds into a screen rectangle and wraps a few platform services. The
 * rectangle comes from projecting the box corners through the camera into shared arrays and taking
 * the extremes. Reachability and sign-in are passed on to the platform, and a small string helper
 * cuts text with a range check.
 */
#include "services/GS.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/services/App.h"
#include "platform/services/Social.h"

namespace ir {

std::array<Vec3, GS::Size> GS::points;
std::array<Vec3, GS::Size> GS::pos;

Rect GS::getBoundingRect(SceneObject* obj, Camera* cam) {
    return getBoundingRect(obj, cam, {});
}

Rect GS::getBoundingRect(SceneObject* obj, Camera* cam, Rect buffer) {
    if (!obj || !cam) return {};
    const Renderer* r = obj->getComponent<Renderer>();
    if (!r) return {};
    Bounds b = r->bounds();
    if (b.empty()) return {};
    Vec3 c = b.center(), e = b.extents();
    // The corners are the centre plus or minus the extents on each axis, eight combinations in
    // all, which is why Size is 8.
    pos = {Vec3{c.x - e.x, c.y - e.y, c.z - e.z}, Vec3{c.x - e.x, c.y - e.y, c.z + e.z},
           Vec3{c.x - e.x, c.y + e.y, c.z - e.z}, Vec3{c.x - e.x, c.y + e.y, c.z + e.z},
           Vec3{c.x + e.x, c.y - e.y, c.z - e.z}, Vec3{c.x + e.x, c.y - e.y, c.z + e.z},
           Vec3{c.x + e.x, c.y + e.y, c.z - e.z}, Vec3{c.x + e.x, c.y + e.y, c.z + e.z}};
    float height = static_cast<float>(App::screenHeight());
    for (int i = 0; i < Size; ++i) {
        points[i] = cam->worldToScreenPoint(pos[i]);
        // Turns the height around so that y counts from the top: on a screen 600 high, 450 becomes
        // 150.
        points[i].y = height - points[i].y;
    }
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Vec3& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The buffer's own offset is added to the size to make up for the corner moved left and up.
    // With corners from x 100 to 180, buffer x 5 and width 10, the result starts at 95 and is 95
    // wide, so it ends at 190.
    float bufferXMax = buffer.x + buffer.width, bufferYMax = buffer.y + buffer.height;
    return {minX - buffer.x, minY - buffer.y, (maxX - minX) + bufferXMax,
            (maxY - minY) + bufferYMax};
}

bool GS::CheckInternetConnection() {
    return App::internetReachability() != Reachability::NotReachable;
}

void GS::submitScoreGC(int, std::int64_t, std::int64_t) {}

void GS::authenticateLocalUser() {
    // The answer arrives in the callback, so nothing is known yet when this method returns.
    Social::authenticate([](bool success) {
        if (!success) {
            log::plain("Authentication failed");
            return;
        }
        log::plain("Authentication successful");
        const LocalUser user = Social::localUser();
        log::plain("Username: " + user.userName + "\nUser ID: " + user.id +
                   "\nIsUnderage: " + (user.underage ? "True" : "False"));
    });
}

bool StringHelper::IsNullOrEmpty(const std::string* value) {
    return !value || value->empty();
}

std::string StringHelper::Remove(const std::string& value, int index) {
    // An index equal to the length is allowed and gives the whole text without an error.
    if (index < 0 || static_cast<std::size_t>(index) > value.size()) {
        log::error("StringHelper.Remove: index " + std::to_string(index) + " is outside \"" +
                   value + "\"");
        return value;
    }
    return value.substr(0, static_cast<std::size_t>(index));
}

}  // namespace ir
