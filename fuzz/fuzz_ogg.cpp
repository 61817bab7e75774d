// Music (MUSIC\*.OGG, unscrambled): opened as a stream slot of the sound
// engine on SDL's dummy audio device, and its first chunks decoded.
#include <SDL.h>

#include "audio/u_music.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TQVMusicEngine* engine = [] {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* made = new TQVMusicEngine();
        made->Initialize(nullptr, 128, 8);
        return made;
    }();
    rtl::TMemoryStream stream;
    fuzz::Fill(stream, data, size);
    if (SUCCEEDED(engine->LoadOggSlot(stream, static_cast<int>(size), 1))) {
        engine->PlayOgg(1);
        engine->StopOgg(1);
    }
    return 0;
}
