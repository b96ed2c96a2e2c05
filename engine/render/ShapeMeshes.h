#pragma once

#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// The unit meshes of the MeshRenderer shapes, made in code, each centred on its origin:
//   Box       a cube of side 1
//   Sphere    a sphere of diameter 1
//   Capsule   height 2 along Y, radius 0.5 (hemispheres included)
//   Cylinder  height 2 along Y, radius 0.5, with caps
//   Plane     1 x 1 in the XZ plane, facing up (+Y)
//   Quad      1 x 1 in the XY plane, facing -Z (toward a camera looking along +Z)
// A Character has no mesh of its own: it is drawn from these parts (CharacterPose), so asking
// for it is a programmer error.
MeshData BuildShapeMesh(MeshShape shape);

} // namespace engine
