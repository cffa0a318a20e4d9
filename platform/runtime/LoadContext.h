#pragma once
// What a field reader may ask of the file being loaded: references to objects by path, resolved
// once the whole tree exists, and checks that a resource path names something.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/DataNode.h"

namespace ir {

class SceneObject;
class World;

class LoadContext {
  public:
    LoadContext(World& world, SceneObject* base) : world_(world), base_(base) {}

    World& world() const { return world_; }
    // Calls `set` with the object at `path` once the tree is complete. The path is relative to
    // the template's root when loading a template ("." is the root itself), else it starts at
    // the scene's objects; a path starting with "/" always starts at the scene's objects. No
    // object there refuses the file.
    void refer(const DataNode& pathNode, std::function<void(SceneObject*, const DataNode&)> set);
    // Refuses the node when no resource (template or asset) stands at the path.
    void requireResource(const DataNode& pathNode, const std::string& path) const;

    SceneObject* base() const { return base_; }
    void setBase(SceneObject* base) { base_ = base; }
    void setSceneRoots(const std::vector<SceneObject*>* roots) { sceneRoots_ = roots; }
    // Resolves every pending reference; throws LoadError at the first dangling one.
    void resolve();
    // Whether a resolved reference started at the scene's objects rather than the template's.
    bool referredToScene() const { return referredToScene_; }

  private:
    struct Fixup {
        DataNode pathNode;
        SceneObject* base;
        std::function<void(SceneObject*, const DataNode&)> set;
    };
    World& world_;
    SceneObject* base_;
    const std::vector<SceneObject*>* sceneRoots_ = nullptr;
    std::vector<Fixup> fixups_;
    bool referredToScene_ = false;
};

}  // namespace ir
