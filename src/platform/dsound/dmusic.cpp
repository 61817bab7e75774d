/*
 * Loads sounds from memory and plays them through a shared mixer. Loader checks and decodes
 * registered data into a Segment, which holds the finished clip; Performance hands that clip to
 * the mixer together with the bus of an AudioPath. The Segment's address goes along as the key by
 * which Stop and IsPlaying later find its voices. InitAudio must succeed before a Performance can
 * make paths, play or stop, and CloseDown returns it to the state before that.
 */
#include "platform/dsound/dmusic.h"

#include "platform/dsound/dsound_midi.h"
#include "platform/dsound/dsound_wave.h"

#include <algorithm>

using namespace dsound;

namespace dmusic {

HRESULT Segment::Download(Performance* target)
{
    if (!target || !target->Initialized())
        return CO_E_NOTINITIALIZED;
    // Downloading only counts: the clip is ready from the start, and PlaySegmentEx does not look
    // at the count. Unload fails once the count is back at 0, whichever kind of target raised it.
    ++downloads_;
    return S_OK;
}

HRESULT Segment::Download(AudioPath* target)
{
    if (!target)
        return E_INVALIDARG;
    ++downloads_;
    return S_OK;
}

HRESULT Segment::Unload(Performance* target)
{
    if (!target || downloads_ == 0)
        return E_FAIL;
    --downloads_;
    return S_OK;
}

HRESULT Segment::Unload(AudioPath* target)
{
    if (!target || downloads_ == 0)
        return E_FAIL;
    --downloads_;
    return S_OK;
}

HRESULT Segment::SetRepeats(uint32_t repeats)
{
    repeats_ = repeats;
    return S_OK;
}

HRESULT Segment::SetParam(SegmentParam /*param*/, uint32_t, uint32_t, int32_t, void*)
{
    return midi_ ? S_OK : E_INVALIDARG;
}

HRESULT PathBuffer::SetVolume(int32_t volume)
{
    if (volume < VolumeMin || volume > VolumeMax)
        return DSERR_INVALIDPARAM;
    // The volume is stored beside the gain so that GetVolume returns the exact number that was
    // set.
    volume_ = volume;
    mixer_->SetBusGain(*bus_, GainOfVolume(volume));
    return S_OK;
}

HRESULT PathBuffer::GetVolume(int32_t* volume) const
{
    if (!volume)
        return E_INVALIDARG;
    *volume = volume_;
    return S_OK;
}

AudioPath::AudioPath(std::shared_ptr<dsound::Mixer> mixer, bool active)
    : bus_(std::make_shared<dsound::Bus>()), buffer_(std::make_shared<PathBuffer>(mixer, bus_))
{
    // An inactive path starts silent although its buffer reports volume 0. A SetVolume on that
    // buffer sets the bus gain anew and so makes the path audible.
    if (!active)
        mixer->SetBusGain(*bus_, 0.0f);
}

HRESULT AudioPath::GetObjectInPath(uint32_t /*pchannel*/, uint32_t stage, uint32_t buffer, uint32_t index,
                                   std::shared_ptr<PathBuffer>& object)
{
    if (stage != DMUS_PATH_BUFFER || buffer != 0 || index != 0)
        return E_INVALIDARG;
    object = buffer_;
    return S_OK;
}

HRESULT Performance::InitAudio(std::shared_ptr<DirectSound>* directSound, void* /*window*/, uint32_t defaultPathType,
                               uint32_t /*channels*/, uint32_t /*flags*/)
{
    // A second call fails until CloseDown has dropped the mixer.
    if (mixer_)
        return E_FAIL;
    auto mixer = std::make_shared<dsound::Mixer>();
    // The mixer becomes a member only once the device has opened, so after a failure Initialized
    // is still false and InitAudio can be tried again.
    if (!device_.Open(mixer))
        return E_FAIL;
    mixer_ = std::move(mixer);
    // With type 0 there is no default path, and PlaySegmentEx then fails unless it is given one.
    if (defaultPathType != 0)
        defaultPath_ = std::make_shared<AudioPath>(mixer_, true);
    if (directSound)
        *directSound = std::make_shared<DirectSound>(mixer_);
    return S_OK;
}

HRESULT Performance::CreateStandardAudioPath(uint32_t type, uint32_t /*channels*/, bool activate,
                                             std::shared_ptr<AudioPath>& path)
{
    if (!mixer_)
        return CO_E_NOTINITIALIZED;
    if (type != DMUS_APATH_DYNAMIC_STEREO)
        return E_INVALIDARG;
    path = std::make_shared<AudioPath>(mixer_, activate);
    return S_OK;
}

HRESULT Performance::PlaySegmentEx(Segment* segment, uint32_t /*flags*/, int64_t /*startTime*/, AudioPath* path)
{
    if (!mixer_)
        return CO_E_NOTINITIALIZED;
    if (!segment)
        return E_INVALIDARG;
    AudioPath* target = path ? path : defaultPath_.get();
    if (!target)
        return E_FAIL;
    // The repeat count is read here, at the start of the voice, so a later SetRepeats does not
    // reach this one.
    mixer_->Play(segment->Clip(), target->Bus(), segment->Repeats(), segment);
    return S_OK;
}

HRESULT Performance::Stop(Segment* segment, int64_t /*stopTime*/, uint32_t /*flags*/)
{
    if (!mixer_)
        return CO_E_NOTINITIALIZED;
    if (segment)
        mixer_->Stop(segment);
    else
        mixer_->StopAll();
    return S_OK;
}

HRESULT Performance::IsPlaying(Segment* segment)
{
    if (!mixer_)
        return CO_E_NOTINITIALIZED;
    return segment && mixer_->IsPlaying(segment) ? S_OK : S_FALSE;
}

HRESULT Performance::CloseDown()
{
    // The device is closed before the performance lets go of the mixer it renders. Paths the
    // caller still holds keep their own share of that mixer through their buffers.
    device_.Close();
    defaultPath_.reset();
    mixer_.reset();
    return S_OK;
}

HRESULT Loader::SetObject(const ObjectDesc& desc)
{
    // Only the description is stored, not the bytes, so the memory must stay valid until GetObject
    // has decoded it.
    if ((desc.validData & DMUS_OBJ_MEMORY) == 0 || !desc.memory || desc.memLength <= 0)
        return E_INVALIDARG;
    objects_.push_back(desc);
    return S_OK;
}

HRESULT Loader::GetObject(const ObjectDesc& desc, std::shared_ptr<Segment>& segment)
{
    // A match means the same address and length, not equal contents. If an object was registered
    // twice, the earlier entry is taken.
    const auto it = std::find_if(objects_.begin(), objects_.end(), [&](const ObjectDesc& o) {
        return o.memory == desc.memory && o.memLength == desc.memLength;
    });
    if (it == objects_.end()) {
        lastError_ = "object not registered";
        return E_FAIL;
    }
    // The entry is copied because erase invalidates it. It is gone even if decoding fails, so
    // another try needs a new SetObject.
    const ObjectDesc object = *it;
    objects_.erase(it);
    if (object.objectClass != ObjectClass::Segment) {
        lastError_ = "not a segment";
        return E_INVALIDARG;
    }
    const auto size = static_cast<size_t>(object.memLength);
    auto clip = std::make_shared<dsound::Clip>();
    HRESULT hr = E_FAIL;
    const SoundKind kind = SniffSound(object.memory, size);
    switch (kind) {
    case SoundKind::MusicSegment:
        lastError_ = "DirectMusic segment files are not supported";
        return E_NOTIMPL;
    case SoundKind::Unknown:
        lastError_ = "not a sound file";
        return E_FAIL;
    case SoundKind::Midi:
        hr = RenderMidi(object.memory, size, FindMidiSoundFont(), *clip, lastError_);
        break;
    case SoundKind::Wave:
        hr = DecodeWave(object.memory, size, *clip, lastError_);
        break;
    }
    if (FAILED(hr))
        return hr;
    // The caller's segment is replaced only on success; the second argument is what SetParam later
    // checks.
    segment = std::make_shared<Segment>(std::move(clip), kind == SoundKind::Midi);
    return S_OK;
}

HRESULT Loader::ReleaseObjectByUnknown(Segment* segment)
{
    return segment ? S_OK : E_INVALIDARG;
}

} // namespace dmusic
