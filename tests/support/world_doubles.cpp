// Stand-ins for the parts of the game the world calls but other folders build: the
// speech bubble and positional sound.
#include "game/script/deserializer.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

namespace corvane::tessera {

speech_bubble::speech_bubble(ptr<entity> speaker_, int, int, const std::string& text_, int colour_,
                             bool closes_by_itself_, ptr<entity> listener_, int code_,
                             const std::vector<std::string>& choices_)
    : speaker(std::move(speaker_)), listener(std::move(listener_)), text(text_), colour(colour_),
      closes_by_itself(closes_by_itself_), code(code_), choices(choices_) {}

speech_bubble::speech_bubble(deserializer&) {}

speech_bubble::~speech_bubble() = default;

void speech_bubble::update() {}

void speech_bubble::draw(const game::view&) const {}

void speech_bubble::save(serializer&) const {}

void game::play_sound_at(const boost::shared_ptr<Sound>&, int, int, int) {}

} // namespace corvane::tessera
