#include "game/shell/interaction.h"

namespace corvane::tessera {

void Interaction::handle_key(int, int) {}

} // namespace corvane::tessera
