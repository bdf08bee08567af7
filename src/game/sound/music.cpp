/*
 * Keeps one Sound per song name in song_cache and tracks which song is current. Sound::play
 * replaces music_stream whenever a song starts, and stop drops that stream.
 */
#include "game/sound/music.h"

#include "game/sound/sound.h"
#include "game/sound/sound_state.h"

#include <boost/make_shared.hpp>

namespace corvane::tessera::music {

boost::shared_ptr<Sound> get(const std::string& name) {
    if (name.empty())
        return {};
    boost::shared_ptr<Sound>& cached = song_cache[name];
    if (!cached)
        cached = boost::make_shared<Sound>(name, true);
    return cached;
}

void play(boost::shared_ptr<Sound> song) {
    // The cache hands out one pointer per name, so asking again for the current song leaves it
    // playing.
    if (song == current_song)
        return;
    stop();
    if (!song)
        return;
    // The song is made current before it plays, so that switch_music can start it later if play
    // does nothing now.
    current_song = song;
    song->play(255, 255);
}

void stop() {
    if (music_stream) {
        music_stream->stop_and_detach();
        music_stream.reset();
    }
    current_song.reset();
}

} // namespace corvane::tessera::music
