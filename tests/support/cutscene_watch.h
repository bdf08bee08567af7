#pragma once

#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include <string>
#include <vector>

namespace corvane::test {

// A cutscene that says its name in a centred bubble and ends two steps later, for tests
// that tell which cutscenes the real player ran.
inline std::string speaking_cutscene(const std::string& name) {
    return "speak * ffffff [" + name + "]\nadvance 2\n";
}

// Notes the text of each speech bubble when it first shows; look at every step.
class bubble_watch {
public:
    void look() {
        const auto& bubbles = tessera::game::speech_bubbles;
        const tessera::speech_bubble* front = bubbles.empty() ? nullptr : bubbles.front().get();
        if (front && front != last_)
            texts.push_back(front->text);
        last_ = front;
    }

    std::vector<std::string> texts;

private:
    const tessera::speech_bubble* last_ = nullptr;
};

} // namespace corvane::test
