#pragma once
// Bullet allocates a body, its shapes, its broadphase node and their arrays each time a body
// enters the world, and frees them as it leaves: a round fired every few frames costs a dozen
// heap allocations. This hands Bullet blocks from per-size free lists instead.

namespace ir::bullet {

// Before Bullet allocates anything in the process (the first physics world's construction):
// blocks made by another allocator cannot be freed by this one.
void useKeptBlocks();

}  // namespace ir::bullet
