/*
 * Registers test_node and failing_node under their class ids, so streams can name them and rebuild
 * them through their deserializer constructors.
 */
#include "save_stream_objects.h"

#include "game/script/serializable_class.h"

namespace corvane::test {

const tessera::serializable_class<test_node> test_node_class("test_node");
const tessera::serializable_class<failing_node> failing_node_class("failing_node");

} // namespace corvane::test
