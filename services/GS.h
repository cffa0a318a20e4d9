#pragma once
// Game services: the screen rectangle an object's renderer covers, internet reachability, and
// the leaderboard's score entry point (which does nothing on this platform).
#include <array>
#include <cstdint>
#include <string>

#include "platform/render/RenderFrame.h"
#include "platform/runtime/Math.h"

namespace ir {

class SceneObject;
class Camera;

class GS {
  public:
    // The rectangle (pixels, y from the top) around the eight corners of obj's renderer bounds
    // as `cam` sees them, widened by `buffer`: x on the left, y at the top, width on the right
    // and height at the bottom. A zero rectangle when obj has no renderer or cam is null.
    static Rect getBoundingRect(SceneObject* obj, Camera* cam);
    static Rect getBoundingRect(SceneObject* obj, Camera* cam, Rect buffer);
    static bool CheckInternetConnection();
    static void submitScoreGC(int track, std::int64_t score, std::int64_t bestTime);
    // Signs the local user in to the platform's social and leaderboard service (the main menu
    // does at start). The result comes at the start of a later frame and is only logged:
    // "Authentication failed", or "Authentication successful" and a line with the user's name,
    // identifier and underage flag. The desktop has no such service and always fails.
    static void authenticateLocalUser();

  private:
    static constexpr int Size = 8;
    // Scratch space shared by every call: the operation is not reentrant.
    static std::array<Vec3, Size> points;
    static std::array<Vec3, Size> pos;
};

class StringHelper {
  public:
    static bool IsNullOrEmpty(const std::string* value);
    static bool IsNullOrEmpty(const std::string& value) { return value.empty(); }
    // The first `index` characters. An index past the end (or negative) is logged and the
    // string is returned whole.
    static std::string Remove(const std::string& value, int index);
};

}  // namespace ir
