/*
 * Gives a program sound buffers it can fill, position and play, each backed by a Ring that the
 * mixer reads. CreateSoundBuffer checks the format and makes the ring, and SoundBuffer registers
 * it with the mixer for its own lifetime. Once registered, the ring's contents are touched only
 * inside mixer_->Locked. Writing takes two steps: Lock hands out a staging copy, and Unlock puts
 * it back into the ring.
 */
#include "platform/dsound/dsound.h"

#include <algorithm>
#include <cstring>

namespace dsound {

// size_ reads the member ring_ because the parameter has been moved from by then, so ring_ must be
// declared before size_.
SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<Ring> ring)
    : mixer_(std::move(mixer)), ring_(std::move(ring)), size_(ring_->bytes.size())
{
    mixer_->AddRing(ring_);
}

SoundBuffer::~SoundBuffer()
{
    mixer_->RemoveRing(ring_.get());
}

HRESULT SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                          uint32_t* bytes2, uint32_t /*flags*/)
{
    if (!region1 || !bytes1 || locked_ || offset >= size_ || bytes == 0 || bytes > size_)
        return DSERR_INVALIDPARAM;
    if (lost_)
        return DSERR_BUFFERLOST;
    // A range past the end wraps to the start: in a 1000-byte buffer, offset 800 with 300 bytes
    // gives 200 in the first region and 100 in the second.
    const uint32_t first = std::min<uint32_t>(bytes, static_cast<uint32_t>(size_) - offset);
    const uint32_t second = bytes - first;
    if (second > 0 && (!region2 || !bytes2))
        return DSERR_INVALIDPARAM;
    staging_.resize(bytes);
    // The present contents are copied in first, so bytes the caller leaves alone go back
    // unchanged.
    mixer_->Locked([&] {
        std::memcpy(staging_.data(), ring_->bytes.data() + offset, first);
        std::memcpy(staging_.data() + first, ring_->bytes.data(), second);
    });
    *region1 = staging_.data();
    *bytes1 = first;
    if (region2)
        *region2 = second > 0 ? staging_.data() + first : nullptr;
    if (bytes2)
        *bytes2 = second;
    lockOffset_ = offset;
    locked_ = true;
    return S_OK;
}

HRESULT SoundBuffer::Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2)
{
    // Both regions lie end to end in staging_, so when a second one is returned, bytes1 must be
    // the full length of the first.
    if (!locked_ || region1 != staging_.data() || bytes1 + bytes2 > staging_.size()
        || (bytes2 > 0 && region2 != staging_.data() + bytes1))
        return DSERR_INVALIDPARAM;
    mixer_->Locked([&] {
        std::memcpy(ring_->bytes.data() + lockOffset_, staging_.data(), bytes1);
        std::memcpy(ring_->bytes.data(), staging_.data() + bytes1, bytes2);
    });
    locked_ = false;
    return S_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor)
{
    const uint32_t cursor = mixer_->Locked([&] { return ring_->cursor; });
    if (playCursor)
        *playCursor = cursor;
    if (writeCursor)
        *writeCursor = cursor;
    return S_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(uint32_t position)
{
    if (position >= size_)
        return DSERR_INVALIDPARAM;
    mixer_->Locked([&] {
        // The cursor is rounded down to a whole frame: with a block of 4, position 1003 becomes
        // 1000. A cursor inside a frame would mix up bytes of different samples.
        ring_->cursor = position - position % ring_->BlockAlign();
        ring_->phase = 0;
    });
    return S_OK;
}

HRESULT SoundBuffer::Play(uint32_t /*reserved*/, uint32_t /*priority*/, uint32_t flags)
{
    if (lost_)
        return DSERR_BUFFERLOST;
    // The cursor is not moved, so Play goes on from where it stands; on a playing buffer only the
    // looping choice can change.
    mixer_->Locked([&] {
        ring_->playing = true;
        ring_->looping = (flags & DSBPLAY_LOOPING) != 0;
    });
    return S_OK;
}

HRESULT SoundBuffer::Stop()
{
    mixer_->Locked([&] { ring_->playing = false; });
    return S_OK;
}

HRESULT SoundBuffer::SetVolume(int32_t volume)
{
    if (volume < VolumeMin || volume > VolumeMax)
        return DSERR_INVALIDPARAM;
    volume_ = volume;
    mixer_->Locked([&] { ring_->gain = GainOfVolume(volume); });
    return S_OK;
}

HRESULT SoundBuffer::GetVolume(int32_t* volume) const
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    *volume = volume_;
    return S_OK;
}

HRESULT SoundBuffer::Restore()
{
    lost_ = false;
    return S_OK;
}

HRESULT DirectSound::CreateSoundBuffer(const BufferDesc& desc, std::shared_ptr<SoundBuffer>& buffer)
{
    const WaveFormat* f = desc.format;
    // The order matters: channels is at least 1 and blockAlign twice that before the remainder is
    // taken, so it never divides by zero. For stereo the block is 4, so 4096 bytes pass and 4098
    // are refused.
    if (desc.size == 0 || !f || f->formatTag != WAVE_FORMAT_PCM || f->bitsPerSample != 16 || f->channels < 1
        || f->channels > 2 || f->samplesPerSec < 1 || f->samplesPerSec > 192000 || f->blockAlign != f->channels * 2
        || desc.bufferBytes == 0 || desc.bufferBytes % f->blockAlign != 0)
        return DSERR_INVALIDPARAM;
    auto ring = std::make_shared<Ring>();
    // The buffer starts as silence, since 0 is the rest level of signed 16-bit samples.
    ring->bytes.assign(desc.bufferBytes, 0);
    ring->channels = f->channels;
    ring->rate = static_cast<int>(f->samplesPerSec);
    buffer = std::make_shared<SoundBuffer>(mixer_, std::move(ring));
    return S_OK;
}

} // namespace dsound
