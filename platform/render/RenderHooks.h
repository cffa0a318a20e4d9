#pragma once
// Connects the render module to the modules that act on renderers without knowing them: fades
// of the tweening facility work on the material alpha of an object's renderers. Called once by
// the application (and by tests that fade).
namespace ir {

void installRenderHooks();

}  // namespace ir
