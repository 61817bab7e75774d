#pragma once
// The audio output device: SDL's default device at 44.1 kHz stereo 16-bit,
// fed by the mixer from SDL's audio thread.
#include "platform/dsound/dsound_mixer.h"

#include <cstdint>
#include <memory>

namespace dsound {

class OutputDevice {
public:
    OutputDevice() = default;
    ~OutputDevice() { Close(); }
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // Opens the device and starts it; false (and nothing open) when no device
    // can be opened.
    bool Open(std::shared_ptr<Mixer> mixer);
    void Close();

private:
    static void Callback(void* userdata, uint8_t* stream, int len);

    std::shared_ptr<Mixer> mixer_;
    uint32_t id_ = 0;
};

} // namespace dsound
