// The smallest SDL program that shows a picture: a 640 x 480 window, presented once.
// The start-up benchmark measures the game's launch against it. Arguments make it do what
// the game's software driver and sound system ask of SDL as well, so the benchmark can
// tell SDL's own share from the game's:
//   plain  the window surface without the OpenGL renderer SDL would put behind it
//   sound  also opens and closes the audio device as the game does (48 kHz, 16-bit
//          stereo, 4096-frame buffer)
#include <SDL.h>

#include <cstring>

namespace {

bool asked(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], word) == 0)
            return true;
    return false;
}

void silence(void*, Uint8* buffer, int length) { SDL_memset(buffer, 0, std::size_t(length)); }

bool open_sound() {
    SDL_AudioSpec desired{};
    desired.freq = 48000;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = 4096;
    desired.callback = silence;
    if (SDL_OpenAudio(&desired, nullptr) != 0)
        return false;
    SDL_PauseAudio(0);
    return true;
}

bool present_once(SDL_Window* window) {
    SDL_Renderer* const renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool sound = asked(argc, argv, "sound");
    if (asked(argc, argv, "plain"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | (sound ? SDL_INIT_AUDIO : 0)) != 0)
        return 1;
    SDL_Window* const window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
    const bool shown = window && present_once(window) && (!sound || open_sound());
    if (sound && shown)
        SDL_CloseAudio();
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return shown ? 0 : 1;
}
