#pragma once
// DirectSound-shaped streaming buffers over the software mixer: a secondary
// buffer is a ring of 16-bit PCM that the caller writes through Lock and
// Unlock while the mixer plays it from its play cursor.
#include "platform/dsound/dsound_mixer.h"
#include "platform/dsound/dsound_result.h"

#include <memory>
#include <vector>

namespace dsound {

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t cbSize = 0;
};

inline constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
inline constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
inline constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
inline constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

struct BufferDesc {
    uint32_t size = 0;
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    uint32_t reserved = 0;
    const WaveFormat* format = nullptr;
};

inline constexpr uint32_t DSBPLAY_LOOPING = 1;

class SoundBuffer {
public:
    SoundBuffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<Ring> ring);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Gives the span [offset, offset + bytes) of the ring as one or two
    // regions (the second when the span wraps past the end). The regions hold
    // the ring's bytes and are written back by Unlock.
    HRESULT Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2,
                 uint32_t flags);
    HRESULT Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2);
    HRESULT GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor);
    HRESULT SetCurrentPosition(uint32_t position);
    // DSBPLAY_LOOPING wraps at the end of the ring; without it the buffer
    // plays to the end and stops.
    HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    HRESULT Stop();
    // -10000 to 0, else DSERR_INVALIDPARAM and the volume stays.
    HRESULT SetVolume(int32_t volume);
    HRESULT GetVolume(int32_t* volume) const;
    HRESULT Restore();
    // The buffer's memory was taken away: Lock answers DSERR_BUFFERLOST until
    // Restore.
    void MarkLost() { lost_ = true; }

    uint32_t Bytes() const { return static_cast<uint32_t>(size_); }

private:
    std::shared_ptr<Mixer> mixer_;
    std::shared_ptr<Ring> ring_;
    size_t size_;
    std::vector<uint8_t> staging_;
    uint32_t lockOffset_ = 0;
    bool locked_ = false;
    bool lost_ = false;
    int32_t volume_ = 0;
};

class DirectSound {
public:
    explicit DirectSound(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
    // 16-bit PCM, one or two channels, 1 Hz to 192 kHz, a whole number of
    // frames; anything else answers DSERR_INVALIDPARAM.
    HRESULT CreateSoundBuffer(const BufferDesc& desc, std::shared_ptr<SoundBuffer>& buffer);

private:
    std::shared_ptr<Mixer> mixer_;
};

} // namespace dsound
