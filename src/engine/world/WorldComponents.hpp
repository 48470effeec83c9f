#pragma once
// Template names and JSON properties of the board-world components. Every property is optional and
// defaults to the value a new component has; "enabled" (bool) is accepted by all of them.
//
//   {"type": "Camera", "orthographic": true, "orthographicSize": 5, "fieldOfView": 60,
//    "nearClipPlane": 0.3, "farClipPlane": 1000, "depth": 0,
//    "cullingMask": [8, 9] | 4294967295,        // layer indices, or the mask as a number
//    "clearFlags": "SolidColor" | "Depth" | "Nothing", "backgroundColor": [r, g, b] | [r, g, b, a],
//    "rect": [x, y, width, height]}             // normalised viewport
//   {"type": "BoxCollider", "center": [x, y, z], "size": [x, y, z], "isTrigger": false}
//   {"type": "SphereCollider", "center": [x, y, z], "radius": 0.5, "isTrigger": false}
//   {"type": "SpriteRenderer", "sprite": {"atlas": "UI/Atlas/Main", "sprite": "base_green"},
//    "color": [r, g, b] | [r, g, b, a], "flipX": false, "flipY": false,
//    "sortingLayer": "high" | 1,                // a name, or an id (SortingLayer)
//    "sortingOrder": 0, "drawMode": "Simple" | "Sliced", "size": [width, height]}
//
// Colours are 0..1 floats. A malformed property, an unknown sorting layer or a sprite the resolver
// (SpriteRenderer::SetSpriteResolver) cannot find is reported through the template loader, whose
// log line names the template, the object and the component; the component stays, with the
// properties read before the fault (a missing sprite is reported after everything else was read).

namespace Engine {

// Registers "Camera", "BoxCollider", "SphereCollider" and "SpriteRenderer". Idempotent.
void RegisterWorldComponents();

}  // namespace Engine
