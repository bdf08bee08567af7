#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

namespace corvane::tessera {

class Sound;

namespace music {

// The cached song of that name, made on the first request; an empty name gives an empty
// pointer and no cache entry.
boost::shared_ptr<Sound> get(const std::string& name);
// Makes the song current and starts it; a song already current plays on untouched. It
// becomes current even when it cannot play now, so switching music on later starts it.
// An empty pointer stops the music.
void play(boost::shared_ptr<Sound> song);
// Stops the current song and forgets it.
void stop();

} // namespace music
} // namespace corvane::tessera
