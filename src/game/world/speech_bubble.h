#pragma once

#include "game/script/ptr.h"
#include "game/world/game.h"

#include <string>
#include <vector>

namespace corvane::tessera {

class deserializer;
class entity;
class serializer;

// A bubble of text next to a speaker, typed out step by step, with an optional menu of
// choices; when it closes it tells its listener which choice was taken (-1: dismissed).
class speech_bubble {
public:
    speech_bubble(ptr<entity> speaker, int x, int y, const std::string& text, int colour,
                  bool closes_by_itself, ptr<entity> listener, int code,
                  const std::vector<std::string>& choices);
    explicit speech_bubble(deserializer& d);
    ~speech_bubble();
    speech_bubble(const speech_bubble&) = delete;
    speech_bubble& operator=(const speech_bubble&) = delete;

    void update();
    void draw(const game::view& v) const;
    void save(serializer& s) const;

    ptr<entity> speaker;
    ptr<entity> listener;
    std::string text;
    int colour = 0;
    bool closes_by_itself = false;
    int code = 0;
    std::vector<std::string> choices;
};

} // namespace corvane::tessera
