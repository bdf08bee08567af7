/*
 * Updates each speech bubble from a copy of the list, skipping any that an earlier update has
 * removed from the live list.
 */
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include <algorithm>

namespace corvane::tessera {

void game::update_speech_bubbles() {
    const std::vector<boost::shared_ptr<speech_bubble>> bubbles = speech_bubbles;
    for (const auto& bubble : bubbles)
        if (std::find(speech_bubbles.begin(), speech_bubbles.end(), bubble) != speech_bubbles.end())
            bubble->update();
}

} // namespace corvane::tessera
