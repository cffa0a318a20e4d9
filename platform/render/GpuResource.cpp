#include "platform/render/GpuResource.h"

#include <algorithm>
#include <vector>

namespace ir::gpu_resources {

namespace {
std::uint64_t g_nextId = 1;
// Never destroyed: meshes in static storage may be released after other statics are gone.
std::vector<GpuResourceListener*>& listeners() {
    static auto* l = new std::vector<GpuResourceListener*>();
    return *l;
}
}  // namespace

std::uint64_t newId() {
    return g_nextId++;
}

void addListener(GpuResourceListener* listener) {
    auto& l = listeners();
    if (listener && std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void removeListener(GpuResourceListener* listener) {
    auto& l = listeners();
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void notifyReleased(GpuResourceKind kind, std::uint64_t id) {
    for (GpuResourceListener* listener : listeners()) listener->resourceReleased(kind, id);
}

}  // namespace ir::gpu_resources
