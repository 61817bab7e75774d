#pragma once
// The sound engine: short sounds as segments in numbered sound slots, each
// with an audio path of its own (so each slot has its own volume), and Ogg
// Vorbis music streamed into ring buffers that a 200 ms timer keeps filled.
#include "platform/dsound/dmusic.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_result.h"
#include "platform/rtl/rtl_streams.h"
#include "platform/win/win_window.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The buffer volume (hundredths of a decibel) of a volume level: below 1
// silence, 100 unchanged, each factor of 10 about 21.7 dB.
int32_t VolumeToBuffer(int volume);

// What a sound slot is asked to do. The engine tells its listener of every
// such request as it comes in (before the slot is looked at), so that what
// the callers ask of the slots can be followed from outside.
enum class TSoundRequest { Play, Stop, Repeats };
// The request, the slot's index as the caller gave it, and the flags of a
// play or the count of a repeat (0 for a stop).
using TSoundListener = std::function<void(TSoundRequest request, int index, uint32_t value)>;

class TSoundSegment {
public:
    TSoundSegment(std::shared_ptr<dmusic::Performance> performance, std::shared_ptr<dmusic::Loader> loader,
                  std::shared_ptr<dmusic::Segment> segment);
    ~TSoundSegment();
    TSoundSegment(const TSoundSegment&) = delete;
    TSoundSegment& operator=(const TSoundSegment&) = delete;

    HRESULT Download(dmusic::AudioPath* audioPath);
    HRESULT Play(uint32_t flags, dmusic::AudioPath* audioPath);
    bool IsPlaying();
    HRESULT Stop(uint32_t flags);
    HRESULT SetRepeats(uint32_t repeats);

    std::shared_ptr<dmusic::Segment> Segment;
    std::shared_ptr<dmusic::Loader> Loader;
    std::shared_ptr<dmusic::Performance> Performance;
    std::shared_ptr<dmusic::AudioPath> AudioPath;
    std::shared_ptr<dmusic::PathBuffer> Buffer;
    bool Downloaded = false;
};

class TOggSegment {
public:
    static constexpr uint32_t ChunkBytes = 88200;
    static constexpr uint32_t RingChunks = 4;

    TOggSegment() = default;
    ~TOggSegment() { Close(); }
    TOggSegment(const TOggSegment&) = delete;
    TOggSegment& operator=(const TOggSegment&) = delete;

    HRESULT Play();
    void Stop();
    // Fills Chunk from the decoder, going round to the start while loops are
    // left. True when the chunk is full for WriteChunk; false when the music
    // ended inside it (the rest is then written as silence and the buffer
    // plays out once).
    bool DecodeChunk();
    HRESULT WriteChunk();
    HRESULT WriteSilence(uint32_t offset, uint32_t length);
    void Close();

    uint32_t RingBytes() const { return RingChunks * ChunkSize; }

    rtl::TMemoryStream* Stream = nullptr;
    OggVorbis_File Decoder{};
    std::vector<uint8_t> Chunk;
    std::shared_ptr<dsound::SoundBuffer> Buffer;
    uint32_t ChunkSize = 0;
    uint32_t WritePos = 0;
    bool Playing = false;
    // The last chunk went to the ring's start while the play cursor was still
    // at its end: the buffer goes round once more, and the timer lets it play
    // out once the cursor has come round into that chunk.
    bool Draining = false;
    uint32_t LoopCount = 0;
    bool DecoderOpen = false;

private:
    // Writes length bytes of data (zeros for null) at offset, the buffer
    // restored once when it was lost, and moves WritePos on by length unless
    // the lock failed.
    HRESULT FillSpan(uint32_t offset, uint32_t length, const uint8_t* data);
    void EndInChunk(uint32_t filled);
};

class TQVMusicEngine {
public:
    TQVMusicEngine();
    ~TQVMusicEngine();
    TQVMusicEngine(const TQVMusicEngine&) = delete;
    TQVMusicEngine& operator=(const TQVMusicEngine&) = delete;

    HRESULT Initialize(HWND wnd, int channels, int defaultPathType);

    HRESULT LoadSound(const std::string& fileName, int slot, uint8_t mode, int32_t key, bool useName);
    HRESULT LoadSoundSlot(rtl::TStream& stream, int size, int slot, bool isMidi);
    // Slot without a sound: the one it holds is stopped and freed, and a
    // slot that would be the next one is made, empty. A sound that could not
    // be loaded so leaves its slot silent and the numbers of the slots after
    // it as they are.
    void ClearSoundSlot(int slot);
    HRESULT CreateSegmentFromStream(std::unique_ptr<TSoundSegment>& seg, rtl::TStream& stream, int size,
                                    bool downloadNow, bool isMidi);
    HRESULT CreateSegment(std::unique_ptr<TSoundSegment>& seg, std::shared_ptr<dmusic::Segment> segment,
                          bool downloadNow, bool isMidi);
    void CollectGarbage();
    HRESULT PlaySound(uint32_t flags, int index, dmusic::AudioPath* audioPath);
    HRESULT StopSound(int index);
    bool IsSoundPlaying(int index);
    void SetSoundVolume(int volume, int index);
    void SetSoundRepeats(uint32_t repeats, int index);

    HRESULT LoadOgg(const std::string& fileName, int slot, uint8_t mode, int32_t key, bool useName);
    HRESULT LoadOggSlot(rtl::TStream& stream, int size, int slot);
    // The same for a stream slot: it plays nothing until music is loaded into it.
    void ClearOggSlot(int slot);
    HRESULT OpenOgg(std::unique_ptr<TOggSegment>& ogg, rtl::TStream& stream, int size);
    HRESULT CreateStreamBuffer(TOggSegment& ogg);
    HRESULT PlayOgg(int index);
    HRESULT StopOgg(int index);
    bool IsOggPlaying(int index);
    void SetOggVolume(int volume, int index);
    void SetOggLoops(uint32_t loops, int index);

    // Why the last load failed, naming the file.
    const std::string& LastError() const { return lastError_; }

    // Told of every play, stop and repeat request of a sound slot; none by default.
    TSoundListener Listener;

    std::shared_ptr<dmusic::Loader> Loader;
    std::shared_ptr<dmusic::Performance> Performance;
    std::shared_ptr<dsound::DirectSound> DirectSound;
    HWND Wnd = nullptr;
    // The refill timer's id: 1 on a window; without a window SetTimer makes a
    // thread timer of a new id, which is the one to kill.
    UINT_PTR RefillTimer = 0;
    int SoundSlotCount = 0;
    std::vector<std::unique_ptr<TSoundSegment>> SoundSlots;
    int StreamCount = 0;
    std::vector<std::unique_ptr<TOggSegment>> Streams;

private:
    TSoundSegment* SoundSlot(int index);
    void FreeSound(std::unique_ptr<TSoundSegment>& entry);
    TOggSegment* StreamSlot(int index);
    void ReadScrambled(const std::string& fileName, uint8_t mode, int32_t key, bool useName,
                       rtl::TMemoryStream& stream) const;

    std::string lastError_;
    // Why the segment of the current load was refused, when the loader's own
    // error does not tell.
    std::string segmentError_;
};

// The refill, run by window timer 1 of the engine's window every 200 ms.
void StreamTimerProc(HWND wnd, UINT message, UINT_PTR id, DWORD time);
