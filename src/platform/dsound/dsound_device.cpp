/*
 * Connects a Mixer to SDL's default audio output: Open starts the device, SDL's audio thread then
 * pulls frames through Callback, and Close undoes both.
 */
#include "platform/dsound/dsound_device.h"

#include <SDL.h>

namespace dsound {

bool OutputDevice::Open(std::shared_ptr<Mixer> mixer)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    mixer_ = std::move(mixer);
    SDL_AudioSpec want{};
    want.freq = MixRate;
    want.format = AUDIO_S16SYS;
    want.channels = MixChannels;
    want.samples = 1024;
    want.callback = &OutputDevice::Callback;
    want.userdata = mixer_.get();
    SDL_AudioSpec have{};
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id_ == 0) {
        mixer_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(id_, 0);
    return true;
}

void OutputDevice::Close()
{
    if (id_ == 0)
        return;
    // SDL waits for a running callback to finish here, so the mixer is released only afterwards:
    // Callback holds just a raw pointer to it.
    SDL_CloseAudioDevice(id_);
    id_ = 0;
    mixer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void OutputDevice::Callback(void* userdata, uint8_t* stream, int len)
{
    auto* mixer = static_cast<Mixer*>(userdata);
    // len counts bytes: 4096 of them make 1024 stereo frames.
    mixer->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / (MixChannels * sizeof(int16_t)));
}

} // namespace dsound
