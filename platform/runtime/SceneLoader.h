#pragma once
// Builds object trees from scene files (scenes/NAME.yaml) and templates (resources/PATH.yaml).
// The format is described in docs/SCENES.md. A tree is built completely (fields set, references
// resolved) before any hook runs, so a refused file leaves nothing behind.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/DataNode.h"
#include "platform/runtime/Math.h"

namespace ir {

class World;
class SceneObject;
class LoadContext;

class SceneLoader {
  public:
    explicit SceneLoader(World& world) : world_(world) {}

    // Builds the scene's objects without running hooks. False with the reason on refusal.
    bool buildScene(const std::string& name, std::vector<SceneObject*>& roots, std::string* error);
    // Builds a scene from text (tests, tools). `fileName` is what errors name.
    bool buildSceneText(const std::string& text, const std::string& fileName,
                        std::vector<SceneObject*>& roots, std::string* error);
    // Puts built roots into the world and activates them (creation, activation hooks).
    void activateScene(const std::vector<SceneObject*>& roots);
    SceneObject* instantiate(std::string_view resourcePath, const Vec3* position,
                             const Quat* rotation, SceneObject* parent, std::string* error);
    // A template's tree that stays out of the scene and runs no hook (a pool's prototype):
    // `objects` gets all of it, parents before children; `refersToScene` whether a reference
    // in it was resolved against the scene's objects.
    SceneObject* buildPrototype(std::string_view resourcePath, std::vector<SceneObject*>& objects,
                                bool* refersToScene, std::string* error);

  private:
    SceneObject* buildTemplate(std::string_view resourcePath, LoadContext& ctx, std::string* error);
    bool buildFromData(const DataNode& doc, std::vector<SceneObject*>& roots, std::string* error);
    SceneObject* buildObject(const DataNode& node, SceneObject* parent, LoadContext& ctx, int depth,
                             const std::string* forcedName);
    void applyComponents(SceneObject& o, const DataNode& list, LoadContext& ctx);
    void discardCreated();
    void finishBuilding(SceneObject* o);
    SceneObject* createDetached(std::string name);
    void checkObjectBudget(const DataNode& node) const;
    std::string spawnRefusal() const;

    World& world_;
    std::vector<SceneObject*> created_;
};

}  // namespace ir
