#pragma once
// DirectMusic-shaped sound effects over the software mixer: a loader turns
// sound data in memory into segments, a performance plays them as voices,
// and each audio path is a bus of its own whose buffer sets its volume.
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_device.h"
#include "platform/dsound/dsound_mixer.h"
#include "platform/dsound/dsound_result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dmusic {

inline constexpr uint32_t DMUS_OBJ_CLASS = 0x2;
inline constexpr uint32_t DMUS_OBJ_MEMORY = 0x400;
inline constexpr uint32_t DMUS_APATH_DYNAMIC_STEREO = 8;
inline constexpr uint32_t DMUS_AUDIOF_ALL = 0x3F;
inline constexpr uint32_t DMUS_SEGF_SECONDARY = 0x80;
inline constexpr uint32_t DMUS_SEGF_DEFAULT = 0x4000;
inline constexpr uint32_t DMUS_SEG_REPEAT_INFINITE = dsound::RepeatForever;
inline constexpr uint32_t DMUS_PCHANNEL_ALL = 0xFFFFFFFFu;
inline constexpr uint32_t DMUS_PATH_BUFFER = 1;

enum class ObjectClass { None, Segment };
enum class SegmentParam { StandardMidiFile };

// Describes an object to load: here always a segment held in memory.
struct ObjectDesc {
    uint32_t size = 0;
    uint32_t validData = 0;
    ObjectClass objectClass = ObjectClass::None;
    int64_t memLength = 0;
    const uint8_t* memory = nullptr;
};

class Performance;
class AudioPath;

class Segment {
public:
    // midi: the clip was rendered from a standard MIDI file.
    explicit Segment(std::shared_ptr<const dsound::Clip> clip, bool midi = false) : clip_(std::move(clip)), midi_(midi)
    {
    }

    HRESULT Download(Performance* target);
    HRESULT Download(AudioPath* target);
    HRESULT Unload(Performance* target);
    HRESULT Unload(AudioPath* target);
    // Applies from the next play.
    HRESULT SetRepeats(uint32_t repeats);
    uint32_t Repeats() const { return repeats_; }
    // The standard-MIDI-file parameter: S_OK on a segment made from MIDI
    // data, E_INVALIDARG on any other.
    HRESULT SetParam(SegmentParam param, uint32_t trackGroups, uint32_t index, int32_t time, void* data);

    const std::shared_ptr<const dsound::Clip>& Clip() const { return clip_; }

private:
    std::shared_ptr<const dsound::Clip> clip_;
    bool midi_ = false;
    uint32_t repeats_ = 0;
    int downloads_ = 0;
};

// The buffer stage of an audio path: its volume control.
class PathBuffer {
public:
    PathBuffer(std::shared_ptr<dsound::Mixer> mixer, std::shared_ptr<dsound::Bus> bus)
        : mixer_(std::move(mixer)), bus_(std::move(bus))
    {
    }
    // -10000 to 0, else DSERR_INVALIDPARAM and the volume stays.
    HRESULT SetVolume(int32_t volume);
    HRESULT GetVolume(int32_t* volume) const;

private:
    std::shared_ptr<dsound::Mixer> mixer_;
    std::shared_ptr<dsound::Bus> bus_;
    int32_t volume_ = 0;
};

class AudioPath {
public:
    AudioPath(std::shared_ptr<dsound::Mixer> mixer, bool active);
    // The path's buffer (stage DMUS_PATH_BUFFER, buffer 0); E_INVALIDARG for
    // any other stage or buffer.
    HRESULT GetObjectInPath(uint32_t pchannel, uint32_t stage, uint32_t buffer, uint32_t index,
                            std::shared_ptr<PathBuffer>& object);
    const std::shared_ptr<dsound::Bus>& Bus() const { return bus_; }

private:
    std::shared_ptr<dsound::Bus> bus_;
    std::shared_ptr<PathBuffer> buffer_;
};

class Performance {
public:
    Performance() = default;
    Performance(const Performance&) = delete;
    Performance& operator=(const Performance&) = delete;

    // Makes the mixer, its default audio path and the DirectSound object, and
    // starts the output device. Without an output device answers E_FAIL and
    // nothing is made.
    HRESULT InitAudio(std::shared_ptr<dsound::DirectSound>* directSound, void* window, uint32_t defaultPathType,
                      uint32_t channels, uint32_t flags);
    HRESULT CreateStandardAudioPath(uint32_t type, uint32_t channels, bool activate, std::shared_ptr<AudioPath>& path);
    // Starts a segment at once as a new voice (playing a playing segment adds
    // a second voice over the first). Path null: the default path.
    HRESULT PlaySegmentEx(Segment* segment, uint32_t flags, int64_t startTime, AudioPath* path);
    // Segment null stops everything.
    HRESULT Stop(Segment* segment, int64_t stopTime, uint32_t flags);
    // S_OK while a voice of the segment sounds, else S_FALSE.
    HRESULT IsPlaying(Segment* segment);
    HRESULT CloseDown();

    bool Initialized() const { return mixer_ != nullptr; }
    // The mixer the output device renders; tests and benchmarks that render
    // it themselves first take it from the device.
    dsound::Mixer* Mixer() const { return mixer_.get(); }
    void DetachDevice() { device_.Close(); }

private:
    std::shared_ptr<dsound::Mixer> mixer_;
    std::shared_ptr<AudioPath> defaultPath_;
    dsound::OutputDevice device_;
};

class Loader {
public:
    // Registers an object held in memory for the next GetObject.
    HRESULT SetObject(const ObjectDesc& desc);
    // Decodes the registered object: wave data and standard MIDI files
    // (rendered through the General MIDI synthesizer) become segments;
    // DirectMusic's own segment files answer E_NOTIMPL, anything else E_FAIL.
    // LastError tells why.
    HRESULT GetObject(const ObjectDesc& desc, std::shared_ptr<Segment>& segment);
    HRESULT ReleaseObjectByUnknown(Segment* segment);
    void CollectGarbage() {}
    const std::string& LastError() const { return lastError_; }

private:
    std::vector<ObjectDesc> objects_;
    std::string lastError_;
};

} // namespace dmusic
