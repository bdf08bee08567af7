#pragma once

#include "game/script/ptr.h"

namespace corvane::tessera {

class deserializer;
class entity;

// An entity reference of a save stream (null, an object read before, or a new object);
// anything but an entity fails the load with the stream's error.
ptr<entity> read_entity_reference(deserializer& d);

} // namespace corvane::tessera
