/*
 * Turns a frame's input events into calls on touch slots. onFrame passes finger events to
 * touchEvent and handles the mouse itself; both start a touch through beginTouch, which picks the
 * collider once, and later events only move or end that slot. Keys skip the hit test through
 * pressClient but share the same slots. fingersDown_ lists the held fingers, with or without a
 * slot, and mouseInSlot_ tells whether slot 7 belongs to the mouse or to a finger or key.
 * Positions handed to a touch are world points.
 */
#include "input/DragObserver.h"

#include <algorithm>
#include <string>

#include "input/ObserverCollider.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/SceneSingleton.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"

namespace ir {

IR_COMPONENT(DragObserver) {
    c.startOrder(-20);  // its clients register at their start
    c.field("LayerMask", &DragObserver::LayerMask);
    c.field("Cam", &DragObserver::Cam);
    c.field("EmulateMouse", &DragObserver::EmulateMouse);
    c.field("UsePhysics", &DragObserver::UsePhysics);
    c.field("UseObserverColliders", &DragObserver::UseObserverColliders);
    c.field("RayDepth", &DragObserver::RayDepth);
}

namespace {
constexpr const char* kNoDispatcher =
    "[DragObserver] Could not locate an DragObserver object. You have to have exactly one "
    "DragObserver in the scene.";
SceneSingleton<DragObserver> g_instance;

// The cast makes the mask plain bits, so the default of -1 has every bit set and admits each
// layer.
bool inMask(int mask, int layer) {
    return (static_cast<std::uint32_t>(mask) & layerBit(layer)) != 0;
}
}  // namespace

// Each slot learns its own index and gets a pointer back to this dispatcher, so the slots are tied
// to this object's address.
DragObserver::DragObserver() {
    for (int i = 0; i < MaxTouchCount; ++i) {
        Touches[static_cast<std::size_t>(i)] = ObserverTouch(i);
        Touches[static_cast<std::size_t>(i)].Observer = this;
        MultiTouches[static_cast<std::size_t>(i)] = ObserverMultiTouch(i);
        MultiTouches[static_cast<std::size_t>(i)].Observer = this;
    }
}

DragObserver* DragObserver::Instance() {
    return g_instance.get(kNoDispatcher);
}

DragObserver* DragObserver::cached() {
    return g_instance.cached();
}

void DragObserver::onCreate() {
    // The mouse is a desktop's (standing in for the editing tool); a phone's touches only.
    if (App::platform() != Platform::Desktop) EmulateMouse = false;
    if (!g_instance.cached()) g_instance.claim(this);
}

void DragObserver::onStart() {
    // A second try: an instance that held the place when this one was created may have gone by
    // now.
    if (!g_instance.cached()) g_instance.claim(this);
}

void DragObserver::onDestroy() {
    g_instance.release(this);
}

// --- clients ---

void DragObserver::AddClient(ObserverCollider* client) {
    if (!client) return;
    const Ref<ObserverCollider> ref(client);
    // Registering twice keeps a single entry, so one RemoveClient is enough to undo it.
    if (std::find(observerClients.begin(), observerClients.end(), ref) == observerClients.end())
        observerClients.push_back(ref);
}

void DragObserver::RemoveClient(ObserverCollider* client) {
    if (!client) return;
    std::erase(observerClients, Ref<ObserverCollider>(client));
}

// --- hit testing ---

Camera* DragObserver::camera() const {
    if (Camera* c = Cam.get()) return c;
    return Camera::main();
}

Vec3 DragObserver::screenToWorld(Vec3 screen) const {
    // With no camera at all the point passes through unchanged, here and in worldToScreen.
    const Camera* c = camera();
    return c ? c->screenToWorldPoint(screen) : screen;
}

Vec3 DragObserver::worldToScreen(Vec3 world) const {
    const Camera* c = camera();
    return c ? c->worldToScreenPoint(world) : world;
}

ObserverCollider* DragObserver::DefaultHitTest(Vec3& pos) {
    ObserverCollider* physical = nullptr;
    RaycastHit physicalHit;
    if (UsePhysics) {
        if (const Camera* c = camera()) {
            const Ray ray = c->screenPointToRay({pos.x, pos.y});
            std::vector<RaycastHit> hits = Physics::raycastAll(
                ray.origin, ray.direction, RayDepth, static_cast<ir::LayerMask>(LayerMask));
            std::stable_sort(
                hits.begin(), hits.end(),
                [](const RaycastHit& a, const RaycastHit& b) { return a.point.z < b.point.z; });
            for (auto it = hits.rbegin(); it != hits.rend() && !physical; ++it) {
                if (!it->object) continue;
                ObserverCollider* oc = it->object->getComponent<ObserverCollider>();
                if (oc && oc->HitTest(*it)) {
                    physical = oc;
                    physicalHit = *it;
                }
            }
            if (physical) lastHit = physicalHit;
        }
    }

    // Converted only now because the ray above needs the screen point. From here on, and for the
    // caller, pos is a world point.
    pos = screenToWorld(pos);

    ObserverCollider* client = nullptr;
    if (UseObserverColliders) {
        // Dropping dead references first is what lets the sort and the loop below use each entry
        // without a null check.
        std::erase_if(observerClients, [](const Ref<ObserverCollider>& r) { return !r; });
        // Insertion sort: stable, allocates nothing, and the list is still in order from the
        // last touch nearly always.
        for (std::size_t i = 1; i < observerClients.size(); ++i) {
            const float z = observerClients[i]->object().position().z;
            std::size_t j = i;
            // Strictly greater, so clients of equal z keep their order. For z values 1, 3, 2 the
            // last entry swaps once with the 3 and stops at the 1.
            while (j > 0 && observerClients[j - 1]->object().position().z > z) {
                std::swap(observerClients[j - 1], observerClients[j]);
                --j;
            }
        }
        for (const Ref<ObserverCollider>& r : observerClients) {
            ObserverCollider* oc = r.get();
            // The list is in ascending z, so the first client that accepts the point has the
            // smallest z and the search can stop.
            if (inMask(LayerMask, oc->object().layer()) && oc->HitTest(pos)) {
                client = oc;
                break;
            }
        }
    }

    if (physical && client) {
        // A physical candidate means lastHit was set in this same call. A ray hit at z 3 beats a
        // client at z 5, while at z 5 against z 5 the client stays.
        if (lastHit.point.z < client->object().position().z)
            client = nullptr;
        else
            physical = nullptr;
    }
    if (client) {
        physicsHit = false;
        return client;
    }
    if (physical) {
        physicsHit = true;
        return physical;
    }
    return nullptr;
}

// --- the frame ---

int DragObserver::systemIndex(int fingerId) const {
    // The position in the system's present touch list, or -1 when there is no input system or the
    // finger is not listed.
    const InputSystem* input = InputSystem::of(world());
    if (!input) return -1;
    const std::vector<Touch>& touches = input->touches();
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (touches[i].fingerId == fingerId) return static_cast<int>(i);
    return -1;
}

int DragObserver::fingerSlot(int fingerId) const {
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        // The mouse's touch also carries finger id 0, so without the last test a real finger 0
        // could move or end the mouse's touch.
        if (t.Running && t.FingerId == fingerId && !(i == MouseTouchIndex && mouseInSlot_))
            return i;
    }
    return -1;
}

void DragObserver::beginTouch(int slot, int fingerId, int systemTouchId, Vec2 screen) {
    Vec3 pos{screen, 0};
    ObserverCollider* client = HitTestDelegate->HitTest(pos);
    // A collider already held by a touch that doesn't allow company is not shared: the new touch
    // still takes its slot, but begins with no client.
    if (client) {
        const int holder = FindObserverTouch(client);
        if (holder >= 0 && !Touches[static_cast<std::size_t>(holder)].AllowManyTouches)
            client = nullptr;
    }
    Touches[static_cast<std::size_t>(slot)].BeginTouch(fingerId, systemTouchId, pos, client,
                                                       lastHit, physicsHit);
}

void DragObserver::onFrame() {
    // The delegate is used without a check in beginTouch and touchEvent, both reached from here,
    // so a null one is replaced before the first event.
    if (!HitTestDelegate) HitTestDelegate = this;
    const InputSystem* input = InputSystem::of(world());
    if (!input) return;
    for (const InputEvent& e : input->frameEvents()) {
        switch (e.type) {
            case InputEvent::Type::Touch:
                touchEvent(e);
                break;
            case InputEvent::Type::MouseMove: {
                mousePosition_ = e.position;
                ObserverTouch& m = Touches[MouseTouchIndex];
                if (!EmulateMouse || mouseButton < 0 || !fingersDown_.empty()) break;
                if (m.Running && !mouseInSlot_) break;  // a finger or a key press has the slot
                const Vec3 pos = screenToWorld({e.position, 0});
                // Compared in world space, so a move event that leaves the world point where it
                // was raises nothing.
                if (pos != m.LastPos) m.MoveTouch(-1, pos);
                break;
            }
            case InputEvent::Type::MouseButton: {
                if (e.button > 1 || !EmulateMouse) break;
                ObserverTouch& m = Touches[MouseTouchIndex];
                if (e.down) {
                    // A second button pressed during a mouse touch is ignored, and its release
                    // doesn't match mouseButton. Hold 0, press and release 1, and the touch runs
                    // on until 0 is let go.
                    if (m.Running || !fingersDown_.empty()) break;
                    mouseButton = e.button;
                    mouseInSlot_ = true;
                    beginTouch(MouseTouchIndex, 0, -1, mousePosition_);
                } else if (mouseInSlot_ && m.Running && e.button == mouseButton) {
                    // Cleared before EndTouch, so code that runs from it already reads
                    // MouseButton() as -1.
                    mouseInSlot_ = false;
                    mouseButton = -1;
                    m.EndTouch(-1, screenToWorld({mousePosition_, 0}));
                }
                break;
            }
            case InputEvent::Type::Focus:
                if (!e.down) cancelAllTouches();
                break;
            default:
                break;
        }
    }
}

void DragObserver::touchEvent(const InputEvent& e) {
    const bool known =
        std::find(fingersDown_.begin(), fingersDown_.end(), e.fingerId) != fingersDown_.end();
    const int system = systemIndex(e.fingerId);
    if (e.phase == TouchPhase::Began) {
        // A repeated Began for a finger already down must not take a second slot.
        if (known) return;
        // Recorded before a slot is sought, so a finger left without one still keeps the mouse out
        // and has its later events recognised.
        fingersDown_.push_back(e.fingerId);
        const int slot = FindAvailableTouch();
        if (slot < 0) return;  // all 8 run: ignored for its whole life
        beginTouch(slot, e.fingerId, system, e.position);
        return;
    }
    // Fingers forgotten by cancelAllTouches end up here: their remaining moves and release do
    // nothing until they press anew.
    if (!known) return;
    const int slot = fingerSlot(e.fingerId);
    Vec3 pos{e.position, 0};
    // The collider found is ignored, since a touch keeps the one it began on. The call is made to
    // turn pos into a world point, so a custom delegate has to convert it too.
    HitTestDelegate->HitTest(pos);
    if (e.phase == TouchPhase::Moved) {
        if (slot >= 0) Touches[static_cast<std::size_t>(slot)].MoveTouch(system, pos);
    } else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
        // Done before the slot check, otherwise a finger without a slot would stay listed as down
        // and block the mouse.
        std::erase(fingersDown_, e.fingerId);
        if (slot < 0) return;
        ObserverTouch& t = Touches[static_cast<std::size_t>(slot)];
        // Set before EndTouch so that handlers can tell a cancelled touch from a normal release.
        t.Cancelled = e.phase == TouchPhase::Canceled;
        t.EndTouch(system, pos);
    }
}

// --- keys and pads ---

int DragObserver::pressClient(ObserverCollider& client) {
    const int slot = FindAvailableTouch();
    if (slot < 0) return -1;
    const int holder = FindObserverTouch(&client);
    if (holder >= 0 && !Touches[static_cast<std::size_t>(holder)].AllowManyTouches) return -1;
    // The bounds are worked out afresh, so the press lands on the client's present centre.
    const Vec3 centre = client.RecalculateBounds().center();
    Touches[static_cast<std::size_t>(slot)].BeginTouch(-1, -1, centre, &client, RaycastHit{},
                                                       false);
    return slot;
}

void DragObserver::releaseClient(int slot) {
    if (slot < 0 || slot >= MaxTouchCount) return;
    ObserverTouch& t = Touches[static_cast<std::size_t>(slot)];
    // Finger id -1 marks a key's touch. If the slot was cancelled meanwhile and a finger or the
    // mouse took it over, a late release leaves that touch running.
    if (t.Running && t.FingerId == -1) t.EndTouch(-1, t.LastPos);
}

void DragObserver::cancelAllTouches() {
    for (ObserverTouch& t : Touches) {
        if (!t.Running) continue;
        t.Cancelled = true;
        // No event supplies a position here, so each touch ends where it last was. Touches begun
        // by keys are ended as well.
        t.EndTouch(-1, t.LastPos);
    }
    fingersDown_.clear();
    // The button may still be held. With mouseInSlot_ cleared below, its later release is ignored.
    if (mouseInSlot_) mouseButton = -1;
    mouseInSlot_ = false;
}

// --- slots ---

int DragObserver::GetNextTouch(int startTouch) const {
    // Passing the last result back in walks the running slots: -1 starts at slot 0, and a result
    // of 3 goes on from slot 4.
    for (int i = std::max(0, startTouch + 1); i < MaxTouchCount; ++i)
        if (Touches[static_cast<std::size_t>(i)].Running) return i;
    return -1;
}

int DragObserver::GetNextNonMultiTouch(int startTouch) const {
    for (int i = std::max(0, startTouch + 1); i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && !t.MultiTouch) return i;
    }
    return -1;
}

// Null when no group is free. The slots are not checked for running or for repeats, so the caller
// passes distinct, running ones.
ObserverMultiTouch* DragObserver::CreateMultiTouch(std::span<const int> touchesIdxs) {
    const int g = FindAvailableMultiTouch();
    if (g < 0) return nullptr;
    ObserverMultiTouch& group = MultiTouches[static_cast<std::size_t>(g)];
    group.CreateMultiTouch();
    group.TouchCount = 0;
    for (int k : touchesIdxs) {
        // A bad index is skipped and the rest still join: {0, 9, 2} makes a group of two, from
        // slots 0 and 2.
        if (k < 0 || k >= MaxTouchCount || group.TouchCount >= MaxTouchCount) {
            log::error("[DragObserver] no touch slot " + std::to_string(k) + " (0.." +
                       std::to_string(MaxTouchCount - 1) + ")");
            continue;
        }
        ObserverTouch& t = Touches[static_cast<std::size_t>(k)];
        t.MultiTouch = true;
        t.MultiTouchId = g;
        // The group points into this dispatcher's own array, so these pointers are good only while
        // the dispatcher lives.
        group.Touches[static_cast<std::size_t>(group.TouchCount++)] = &t;
    }
    return &group;
}

void DragObserver::EndMultiTouch(ObserverMultiTouch& touch) {
    touch.EndMultiTouch();
}

// Unlike fingerSlot this can return the mouse's slot for id 0, and for -1 it finds the first key
// press.
int DragObserver::FindObserverTouch(int fingerId) const {
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && t.FingerId == fingerId) return i;
    }
    return -1;
}

// Gives the lowest slot on the collider, so where several touches share it, that one's
// AllowManyTouches decides whether another may join.
int DragObserver::FindObserverTouch(const ObserverCollider* source) const {
    if (!source) return -1;
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && t.TouchCollider.get() == source) return i;
    }
    return -1;
}

// Takes the lowest free slot, so fingers and keys reach slot 7, the mouse's, only when the other
// seven are running.
int DragObserver::FindAvailableTouch() const {
    for (int i = 0; i < MaxTouchCount; ++i)
        if (!Touches[static_cast<std::size_t>(i)].Running) return i;
    return -1;
}

int DragObserver::FindAvailableMultiTouch() const {
    for (int i = 0; i < MaxTouchCount; ++i)
        if (!MultiTouches[static_cast<std::size_t>(i)].Running) return i;
    return -1;
}

// Returns the slot of a grouped touch, not the group's index, which is in that touch's
// MultiTouchId.
int DragObserver::FindObserverMultiTouch(int fingerId) const {
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && t.FingerId == fingerId && t.MultiTouch) return i;
    }
    return -1;
}

void DragObserver::DebugLog() const {
    int touches = 0, groups = 0;
    for (const ObserverTouch& t : Touches) touches += t.Running ? 1 : 0;
    for (const ObserverMultiTouch& g : MultiTouches) groups += g.Running ? 1 : 0;
    log::plain("Touches: " + std::to_string(touches) + "; MultiTouches: " + std::to_string(groups));
}

}  // namespace ir
