/*
 * Loads sounds and Ogg Vorbis music into two tables of slots numbered from 1 and plays, stops and
 * sets them by number. A sound is read whole, turned into a segment by the loader and played by
 * the performance. Music stays compressed in memory and is decoded chunk by chunk into a ring
 * buffer: Play fills the first two chunks, and StreamTimerProc, which finds the engine through the
 * global pointer, adds one whenever at most a chunk is left ahead of the play cursor. Initialize
 * has to succeed before a load can, as it sets up the loader, the performance and the device.
 */
#include "audio/u_music.h"

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_convert.h"

#include <cmath>
#include <cstring>

using namespace dsound;

namespace {

// The engine the refill timer works on.
TQVMusicEngine* Engine = nullptr;

constexpr uint32_t SegmentFlagsNone = 0;
// Holes in the data (lost pages) are skipped; more than this many in one
// chunk end the pass as if the music had ended there.
constexpr int MaxHoleRetries = 8;

// Decoder input over the memory stream holding the whole file.
size_t OggRead(void* buffer, size_t size, size_t count, void* source)
{
    // A size of 0 would divide by zero below.
    if (size == 0 || count == 0)
        return 0;
    auto* stream = static_cast<rtl::TMemoryStream*>(source);
    // Read counts bytes while the decoder expects whole items, as from fread.
    return stream->Read(buffer, size * count) / size;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<rtl::TMemoryStream*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream->Position();
    else if (whence == SEEK_END)
        base = stream->Size();
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + offset;
    // The end itself is a valid target: the decoder seeks there and asks OggTell for the position
    // to learn the length of the file.
    if (target < 0 || target > stream->Size())
        return -1;
    stream->SetPosition(target);
    return 0;
}

// Called by ov_clear, so an opened decoder owns its stream; see TOggSegment::Close for the case
// where it never opened.
int OggClose(void* source)
{
    delete static_cast<rtl::TMemoryStream*>(source);
    return 0;
}

long OggTell(void* source)
{
    return static_cast<long>(static_cast<rtl::TMemoryStream*>(source)->Position());
}

const ov_callbacks OggCallbacks = {OggRead, OggSeek, OggClose, OggTell};

// The extension of a program path, from its last dot ("" without one).
std::string ExtensionOf(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of('.');
    const size_t sep = fileName.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "A.B\C" has no extension.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return {};
    return fileName.substr(dot);
}

// The slot rule of both kinds of slot: 0 or count + 1 appends (the count
// grows only when the entry was made, so a failed append leaves the entry
// for the next one), 1 to count replaces (the old entry is freed first and
// stays empty when the new one fails), anything else answers E_FAIL.
template <typename T, typename Free, typename Make>
HRESULT LoadIntoSlot(std::vector<std::unique_ptr<T>>& slots, int& count, int slot, Free freeOld, Make make)
{
    if (slot == 0 || slot == count + 1) {
        // With a count of 2 this makes room for slot 3. After a failed append the vector already
        // has that size, and the same empty entry is tried again.
        slots.resize(static_cast<size_t>(count) + 1);
        const HRESULT hr = make(slots.back());
        if (SUCCEEDED(hr))
            ++count;
        return hr;
    }
    if (slot < 1 || slot > count)
        return E_FAIL;
    std::unique_ptr<T>& entry = slots[static_cast<size_t>(slot) - 1];
    freeOld(entry);
    return make(entry);
}

// Slot index (from 1) to entry; null outside 1 to count or for an empty slot.
template <typename T>
T* SlotAt(const std::vector<std::unique_ptr<T>>& slots, int count, int index)
{
    if (index < 1 || index > count)
        return nullptr;
    return slots[static_cast<size_t>(index) - 1].get();
}

// Index 0 stops every slot, 1 to count that one slot.
template <typename T, typename Stop>
void StopSlots(const std::vector<std::unique_ptr<T>>& slots, int count, int index, Stop stop)
{
    if (index != 0) {
        if (T* slot = SlotAt(slots, count, index))
            stop(*slot);
        return;
    }
    for (const std::unique_ptr<T>& slot : slots) {
        if (slot)
            stop(*slot);
    }
}

} // namespace

int32_t VolumeToBuffer(int volume)
{
    if (volume < 1)
        return VolumeMin;
    // Rounded before the last multiplication, so the result moves in steps of 100: level 100 gives
    // 0, level 10 gives -50 * 100 = -5000 and level 1 gives -10000.
    return rtl::Round(std::log(volume) * 100.0 / 4.605 - 100.0) * 100;
}

// ---------------------------------------------------------------------------
// TSoundSegment

TSoundSegment::TSoundSegment(std::shared_ptr<dmusic::Performance> performance, std::shared_ptr<dmusic::Loader> loader,
                             std::shared_ptr<dmusic::Segment> segment)
    : Segment(std::move(segment)), Loader(std::move(loader)), Performance(std::move(performance))
{
}

// The segment is unloaded from its path or from the performance, so both are let go only after
// that.
TSoundSegment::~TSoundSegment()
{
    if (Segment) {
        if (Loader)
            Loader->ReleaseObjectByUnknown(Segment.get());
        if (Downloaded) {
            if (AudioPath)
                Segment->Unload(AudioPath.get());
            else
                Segment->Unload(Performance.get());
        }
        AudioPath.reset();
        Segment.reset();
    }
    Performance.reset();
}

// A path passed in comes first, then the segment's own, then the performance. CreateSegment
// downloads before it makes the path, so that download goes to the performance. Play refuses until
// one download has succeeded.
HRESULT TSoundSegment::Download(dmusic::AudioPath* audioPath)
{
    if (!Segment)
        return CO_E_NOTINITIALIZED;
    HRESULT hr;
    if (audioPath)
        hr = Segment->Download(audioPath);
    else if (AudioPath)
        hr = Segment->Download(AudioPath.get());
    else
        hr = Segment->Download(Performance.get());
    if (SUCCEEDED(hr))
        Downloaded = true;
    return hr;
}

HRESULT TSoundSegment::Play(uint32_t flags, dmusic::AudioPath* audioPath)
{
    if (!Segment || !Performance)
        return CO_E_NOTINITIALIZED;
    if (!Downloaded)
        return E_FAIL;
    return Performance->PlaySegmentEx(Segment.get(), flags, 0, audioPath ? audioPath : AudioPath.get());
}

bool TSoundSegment::IsPlaying()
{
    if (!Segment || !Performance)
        return false;
    // DirectMusic answers S_FALSE, which is also a success code, for a segment that is not
    // playing, so SUCCEEDED would not tell the two apart.
    return Performance->IsPlaying(Segment.get()) == S_OK;
}

HRESULT TSoundSegment::Stop(uint32_t flags)
{
    if (!Segment || !Performance)
        return CO_E_NOTINITIALIZED;
    return Performance->Stop(Segment.get(), 0, flags);
}

HRESULT TSoundSegment::SetRepeats(uint32_t repeats)
{
    if (!Segment)
        return CO_E_NOTINITIALIZED;
    return Segment->SetRepeats(repeats);
}

// ---------------------------------------------------------------------------
// TOggSegment

HRESULT TOggSegment::Play()
{
    // Music that is already playing goes on and is not restarted. While Draining, Playing is
    // false, so a call then starts again from the beginning.
    if (Playing)
        return S_OK;
    if (!Buffer || !DecoderOpen)
        return E_FAIL;
    // Decoder, play cursor and write position go back together, so the first chunk decoded lands
    // where the buffer starts to play.
    ov_time_seek(&Decoder, 0.0);
    Buffer->SetCurrentPosition(0);
    WritePos = 0;
    Draining = false;
    // Two chunks ahead; music that ends inside them already plays out once.
    for (int i = 0; i < 2; ++i) {
        // On false, EndInChunk has already written the chunk and started the buffer, so neither
        // may be done again here.
        if (!DecodeChunk())
            return S_OK;
        WriteChunk();
    }
    // Playing is set only now because EndInChunk, if reached while the two chunks are filled, must
    // see that no cursor is moving yet.
    const HRESULT hr = Buffer->Play(0, 0, DSBPLAY_LOOPING);
    Playing = SUCCEEDED(hr);
    return hr;
}

void TOggSegment::Stop()
{
    if (Buffer)
        Buffer->Stop();
    Playing = false;
    Draining = false;
}

bool TOggSegment::DecodeChunk()
{
    uint32_t n = 0;
    int holes = 0;
    bool yielded = true; // music came since the last seek to the start
    while (n < ChunkSize) {
        // One call gives only part of a chunk, hence the loop. The arguments 0, 2 and 1 ask for
        // little-endian, 16-bit, signed samples, which is the format CreateStreamBuffer gives the
        // buffer.
        const long r = ov_read(&Decoder, reinterpret_cast<char*>(Chunk.data() + n), static_cast<int>(ChunkSize - n), 0,
                               2, 1, nullptr);
        if (r > 0) {
            n += static_cast<uint32_t>(r);
            yielded = true;
            continue;
        }
        // Only holes are counted: the ninth in a chunk falls through and is handled like the end
        // of the music.
        if (r == OV_HOLE && ++holes <= MaxHoleRetries)
            continue;
        // The end of the music (or data it cannot decode): round to the start
        // while loops are left, going on in the same chunk.
        if (LoopCount > 0 && yielded && ov_time_seek(&Decoder, 0.0) == 0) {
            // LoopCount is the number of passes still to come after the current one, so 1 plays
            // the music twice. RepeatForever is never counted down.
            if (LoopCount != RepeatForever)
                --LoopCount;
            // If the new pass gives no data either, the next end is final. Without this, music
            // with nothing to decode would seek to the start for ever under RepeatForever.
            yielded = false;
            holes = 0;
            continue;
        }
        EndInChunk(n);
        return false;
    }
    return true;
}

void TOggSegment::EndInChunk(uint32_t filled)
{
    // At the ring's start while playing, the chunk lies behind the cursor,
    // which still has the ring's last chunk to play: the silence after the
    // end is written once the cursor has come round (StreamTimerProc).
    const bool behindCursor = WritePos == 0 && Playing;
    // WriteChunk moves WritePos and Playing is cleared after it, so behindCursor has to be worked
    // out before both. With filled at 0 the whole chunk is silence.
    std::memset(Chunk.data() + filled, 0, ChunkSize - filled);
    WriteChunk();
    Playing = false;
    // Playing without the looping flag now would stop the buffer at the ring's end, before the
    // chunk just written at its start was heard.
    Draining = behindCursor;
    if (Draining)
        return;
    // With 88200-byte chunks, an end in the third chunk leaves WritePos at 264600 and 352800 -
    // 264600 = 88200 bytes to silence. At 0 the chunk was the ring's last and nothing follows it.
    if (WritePos != 0)
        WriteSilence(WritePos, RingBytes() - WritePos);
    // Without the looping flag a buffer that is already playing goes on from its cursor and stops
    // at its end.
    Buffer->Play(0, 0, 0);
}

HRESULT TOggSegment::FillSpan(uint32_t offset, uint32_t length, const uint8_t* data)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    // A span that runs past the end of the buffer is locked as two pieces, the second at the
    // buffer's start; p2 is null when one piece is enough.
    HRESULT hr = Buffer->Lock(offset, length, &p1, &n1, &p2, &n2, 0);
    if (hr == DSERR_BUFFERLOST) {
        Buffer->Restore();
        hr = Buffer->Lock(offset, length, &p1, &n1, &p2, &n2, 0);
    }
    if (FAILED(hr))
        return hr;
    if (data) {
        std::memcpy(p1, data, n1);
        if (p2)
            std::memcpy(p2, data + n1, n2);
    } else {
        std::memset(p1, 0, n1);
        if (p2)
            std::memset(p2, 0, n2);
    }
    hr = Buffer->Unlock(p1, n1, p2, n2);
    // Counted from WritePos and not from offset, so callers must write where WritePos stands. From
    // 264600, a chunk of 88200 brings it round to 0.
    WritePos = (WritePos + length) % RingBytes();
    return hr;
}

HRESULT TOggSegment::WriteChunk()
{
    return FillSpan(WritePos, ChunkSize, Chunk.data());
}

HRESULT TOggSegment::WriteSilence(uint32_t offset, uint32_t length)
{
    return FillSpan(offset, length, nullptr);
}

void TOggSegment::Close()
{
    // ov_clear frees Stream through OggClose, so it is deleted by hand only when the decoder never
    // opened; doing both would free it twice.
    if (DecoderOpen)
        ov_clear(&Decoder);
    else
        delete Stream;
    // With these cleared a second Close finds nothing left to free.
    DecoderOpen = false;
    Stream = nullptr;
    Buffer.reset();
    ChunkSize = 0;
    WritePos = 0;
    Playing = false;
}

// ---------------------------------------------------------------------------
// TQVMusicEngine: set-up and sound slots

TQVMusicEngine::TQVMusicEngine()
{
    // The timer serves one engine, the last one made; the destructor clears the pointer only if it
    // is still its own.
    Engine = this;
}

TQVMusicEngine::~TQVMusicEngine()
{
    // Sounds go first, as stopping them needs the performance, which is closed down further on.
    for (std::unique_ptr<TSoundSegment>& slot : SoundSlots) {
        if (slot)
            slot->Stop(0);
        slot.reset();
    }
    Loader.reset();
    if (Performance) {
        Performance->Stop(nullptr, 0, 0);
        Performance->CloseDown();
        Performance.reset();
    }
    for (std::unique_ptr<TOggSegment>& stream : Streams) {
        if (stream)
            stream->Stop();
    }
    Streams.clear();
    StreamCount = 0;
    // The id is still 0 when Initialize was not run or failed before setting the timer.
    if (RefillTimer != 0)
        KillTimer(Wnd, RefillTimer);
    if (Engine == this)
        Engine = nullptr;
}

HRESULT TQVMusicEngine::Initialize(HWND wnd, int channels, int defaultPathType)
{
    Wnd = wnd;
    Loader = std::make_shared<dmusic::Loader>();
    Performance = std::make_shared<dmusic::Performance>();
    const HRESULT hr = Performance->InitAudio(&DirectSound, Wnd, static_cast<uint32_t>(defaultPathType),
                                              static_cast<uint32_t>(channels), dmusic::DMUS_AUDIOF_ALL);
    if (FAILED(hr))
        return hr;
    // A tick adds at most one chunk to each stream, so the period must stay below a chunk's
    // playing time: 88200 bytes of 16-bit stereo at 44100 Hz last half a second.
    RefillTimer = SetTimer(Wnd, 1, 200, StreamTimerProc);
    return hr;
}

void TQVMusicEngine::ReadScrambled(const std::string& fileName, uint8_t mode, int32_t key, bool useName,
                                   rtl::TMemoryStream& stream) const
{
    const TEncrypt scrambler;
    // The key passed in is then only an ingredient of the one made from the file name.
    if (useName)
        key = scrambler.KeyFromName(fileName, key, false);
    stream.LoadFromFile(fileName);
    stream.SetPosition(0);
    scrambler.DecodeStream(stream, mode, key);
}

HRESULT TQVMusicEngine::LoadSound(const std::string& fileName, int slot, uint8_t mode, int32_t key, bool useName)
{
    rtl::TMemoryStream stream;
    ReadScrambled(fileName, mode, key, useName, stream);
    // The comparison is exact, so only a lower-case ".mid" asks for the MIDI check in
    // CreateSegment.
    const bool isMidi = ExtensionOf(fileName) == ".mid";
    // Cleared first so that the reason for an earlier refusal is not reported for this file.
    segmentError_.clear();
    const HRESULT hr = LoadSoundSlot(stream, static_cast<int>(stream.Size()), slot, isMidi);
    if (FAILED(hr) && !segmentError_.empty())
        lastError_ = fileName + ": " + segmentError_;
    else if (FAILED(hr))
        lastError_ = fileName + ": " + (Loader ? Loader->LastError() : std::string("no sound device"));
    return hr;
}

// Also takes an empty entry. The garbage is collected after the segment is gone, when the loader
// can drop what nothing else refers to.
void TQVMusicEngine::FreeSound(std::unique_ptr<TSoundSegment>& entry)
{
    if (entry)
        entry->Stop(0);
    entry.reset();
    CollectGarbage();
}

HRESULT TQVMusicEngine::LoadSoundSlot(rtl::TStream& stream, int size, int slot, bool isMidi)
{
    return LoadIntoSlot(
        SoundSlots, SoundSlotCount, slot, [this](std::unique_ptr<TSoundSegment>& entry) { FreeSound(entry); },
        [&](std::unique_ptr<TSoundSegment>& entry) {
            return CreateSegmentFromStream(entry, stream, size, true, isMidi);
        });
}

// The maker creates nothing but reports success, which is what lets an append count: with 3 slots,
// clearing slot 4 makes the count 4 with an empty entry.
void TQVMusicEngine::ClearSoundSlot(int slot)
{
    LoadIntoSlot(
        SoundSlots, SoundSlotCount, slot, [this](std::unique_ptr<TSoundSegment>& entry) { FreeSound(entry); },
        [](std::unique_ptr<TSoundSegment>&) { return S_OK; });
}

HRESULT TQVMusicEngine::CreateSegmentFromStream(std::unique_ptr<TSoundSegment>& seg, rtl::TStream& stream, int size,
                                                bool downloadNow, bool isMidi)
{
    if (!Loader || !Performance)
        return CO_E_NOTINITIALIZED;
    if (size <= 0)
        return E_FAIL;
    std::vector<uint8_t> block(static_cast<size_t>(size));
    // Reads from where the stream stands, so the caller must have positioned it; fewer than size
    // bytes is a failure.
    if (stream.Read(block.data(), block.size()) != block.size())
        return E_FAIL;
    dmusic::ObjectDesc desc;
    desc.size = 848;
    desc.validData = dmusic::DMUS_OBJ_CLASS | dmusic::DMUS_OBJ_MEMORY;
    desc.objectClass = dmusic::ObjectClass::Segment;
    desc.memLength = size;
    // The descriptor points into block, which ends with this function, so the object is fetched
    // from the loader before returning.
    desc.memory = block.data();
    HRESULT hr = Loader->SetObject(desc);
    if (FAILED(hr))
        return hr;
    std::shared_ptr<dmusic::Segment> segment;
    hr = Loader->GetObject(desc, segment);
    if (FAILED(hr))
        return hr;
    return CreateSegment(seg, std::move(segment), downloadNow, isMidi);
}

HRESULT TQVMusicEngine::CreateSegment(std::unique_ptr<TSoundSegment>& seg, std::shared_ptr<dmusic::Segment> segment,
                                      bool downloadNow, bool isMidi)
{
    // Built aside and stored only when whole, so a failure leaves no
    // half-made segment in the slot.
    auto made = std::make_unique<TSoundSegment>(Performance, Loader, std::move(segment));
    HRESULT hr = S_OK;
    if (isMidi) {
        // Set before the download, as DirectMusic requires for MIDI files. A refusal gets its own
        // text, because by then the loader has accepted the data and has no error to tell.
        hr = made->Segment->SetParam(dmusic::SegmentParam::StandardMidiFile, 0xFFFFFFFFu, 0, 0, nullptr);
        if (FAILED(hr)) {
            segmentError_ = "named as a MIDI file but holds no MIDI data";
            return hr;
        }
    }
    if (downloadNow) {
        hr = made->Download(nullptr);
        if (FAILED(hr))
            return hr;
    }
    // Success is judged by the path itself, which stays null on failure, and not by the call's
    // result.
    Performance->CreateStandardAudioPath(dmusic::DMUS_APATH_DYNAMIC_STEREO, 128, true, made->AudioPath);
    if (!made->AudioPath)
        return E_FAIL;
    hr = made->AudioPath->GetObjectInPath(dmusic::DMUS_PCHANNEL_ALL, dmusic::DMUS_PATH_BUFFER, 0, 0, made->Buffer);
    // On failure, made still owns the segment, and its destructor unloads it.
    if (SUCCEEDED(hr))
        seg = std::move(made);
    return hr;
}

void TQVMusicEngine::CollectGarbage()
{
    if (Loader)
        Loader->CollectGarbage();
}

TSoundSegment* TQVMusicEngine::SoundSlot(int index)
{
    return SlotAt(SoundSlots, SoundSlotCount, index);
}

HRESULT TQVMusicEngine::PlaySound(uint32_t flags, int index, dmusic::AudioPath* audioPath)
{
    if (Listener)
        Listener(TSoundRequest::Play, index, flags);
    TSoundSegment* slot = SoundSlot(index);
    return slot ? slot->Play(flags, audioPath) : E_FAIL;
}

// Answers S_OK even for an empty or unknown slot, where PlaySound answers E_FAIL.
HRESULT TQVMusicEngine::StopSound(int index)
{
    if (Listener)
        Listener(TSoundRequest::Stop, index, 0);
    StopSlots(SoundSlots, SoundSlotCount, index, [](TSoundSegment& slot) { slot.Stop(SegmentFlagsNone); });
    return S_OK;
}

bool TQVMusicEngine::IsSoundPlaying(int index)
{
    TSoundSegment* slot = SoundSlot(index);
    return slot && slot->IsPlaying();
}

// Acts on the buffer of the slot's own path, which each load makes anew, so the level has to be
// set again after loading.
void TQVMusicEngine::SetSoundVolume(int volume, int index)
{
    TSoundSegment* slot = SoundSlot(index);
    if (slot && slot->Buffer)
        slot->Buffer->SetVolume(VolumeToBuffer(volume));
}

void TQVMusicEngine::SetSoundRepeats(uint32_t repeats, int index)
{
    if (Listener)
        Listener(TSoundRequest::Repeats, index, repeats);
    if (TSoundSegment* slot = SoundSlot(index))
        slot->SetRepeats(repeats);
}

// ---------------------------------------------------------------------------
// TQVMusicEngine: stream slots

HRESULT TQVMusicEngine::LoadOgg(const std::string& fileName, int slot, uint8_t mode, int32_t key, bool useName)
{
    rtl::TMemoryStream stream;
    ReadScrambled(fileName, mode, key, useName, stream);
    const HRESULT hr = LoadOggSlot(stream, static_cast<int>(stream.Size()), slot);
    // LoadOggSlot gives only a code, so the text is chosen by whether there is a device.
    if (FAILED(hr))
        lastError_ = fileName + ": " + (DirectSound ? "not a playable Ogg Vorbis stream" : "no sound device");
    return hr;
}

namespace {

// Stops the buffer before the entry goes; the segment's destructor then closes the decoder.
void FreeStream(std::unique_ptr<TOggSegment>& entry)
{
    if (entry)
        entry->Stop();
    entry.reset();
}

} // namespace

HRESULT TQVMusicEngine::LoadOggSlot(rtl::TStream& stream, int size, int slot)
{
    return LoadIntoSlot(Streams, StreamCount, slot, FreeStream,
                        [&](std::unique_ptr<TOggSegment>& entry) { return OpenOgg(entry, stream, size); });
}

void TQVMusicEngine::ClearOggSlot(int slot)
{
    LoadIntoSlot(Streams, StreamCount, slot, FreeStream, [](std::unique_ptr<TOggSegment>&) { return S_OK; });
}

// Copies the whole input, because the decoder reads on during playback, long after the caller's
// stream may be gone. The size is not used.
HRESULT TQVMusicEngine::OpenOgg(std::unique_ptr<TOggSegment>& ogg, rtl::TStream& stream, int /*size*/)
{
    auto made = std::make_unique<TOggSegment>();
    made->Stream = new rtl::TMemoryStream;
    stream.SetPosition(0);
    made->Stream->LoadFromStream(stream);
    made->Stream->SetPosition(0);
    if (ov_open_callbacks(made->Stream, &made->Decoder, nullptr, 0, OggCallbacks) < 0)
        return E_FAIL; // the decoder did not take the stream; Close frees it
    // Set before the buffer is made: if that fails, made is destroyed and Close must free the
    // stream through ov_clear.
    made->DecoderOpen = true;
    const HRESULT hr = CreateStreamBuffer(*made);
    if (SUCCEEDED(hr))
        ogg = std::move(made);
    return hr;
}

HRESULT TQVMusicEngine::CreateStreamBuffer(TOggSegment& ogg)
{
    const vorbis_info* info = ov_info(&ogg.Decoder, -1);
    if (!DirectSound || !info)
        return E_FAIL;
    // Has to be set before RingBytes is asked for: 4 * 88200 = 352800 bytes, two seconds of 16-bit
    // stereo at 44100 Hz, where blockAlign is 4 and a second takes 176400 bytes.
    ogg.ChunkSize = TOggSegment::ChunkBytes;
    ogg.Chunk.assign(ogg.ChunkSize, 0);
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = static_cast<uint16_t>(info->channels);
    format.samplesPerSec = static_cast<uint32_t>(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * info->channels);
    format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
    BufferDesc desc;
    desc.size = 36;
    desc.flags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY
                 | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.bufferBytes = ogg.RingBytes();
    desc.format = &format;
    return DirectSound->CreateSoundBuffer(desc, ogg.Buffer);
}

TOggSegment* TQVMusicEngine::StreamSlot(int index)
{
    return SlotAt(Streams, StreamCount, index);
}

HRESULT TQVMusicEngine::PlayOgg(int index)
{
    TOggSegment* stream = StreamSlot(index);
    return stream ? stream->Play() : E_FAIL;
}

HRESULT TQVMusicEngine::StopOgg(int index)
{
    StopSlots(Streams, StreamCount, index, [](TOggSegment& stream) { stream.Stop(); });
    return S_OK;
}

// Playing is cleared as soon as the last chunk is written, so this can answer false while the end
// of the music is still heard.
bool TQVMusicEngine::IsOggPlaying(int index)
{
    TOggSegment* stream = StreamSlot(index);
    return stream && stream->Playing;
}

void TQVMusicEngine::SetOggVolume(int volume, int index)
{
    TOggSegment* stream = StreamSlot(index);
    if (stream && stream->Buffer)
        stream->Buffer->SetVolume(VolumeToBuffer(volume));
}

// Belongs after the load, which starts with a count of 0 (play once), and before each play that
// should loop, as DecodeChunk uses the count up.
void TQVMusicEngine::SetOggLoops(uint32_t loops, int index)
{
    if (TOggSegment* stream = StreamSlot(index))
        stream->LoopCount = loops;
}

void StreamTimerProc(HWND /*wnd*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/)
{
    if (!Engine)
        return;
    for (std::unique_ptr<TOggSegment>& stream : Engine->Streams) {
        // Play sets these flags only on a stream that has a buffer, so the buffer needs no check
        // below.
        if (!stream || (!stream->Playing && !stream->Draining))
            continue;
        uint32_t play = 0;
        stream->Buffer->GetCurrentPosition(&play, nullptr);
        if (stream->Draining) {
            // Round into the last chunk: the rest of the ring is silence, and
            // the buffer plays to its end once.
            if (play < stream->ChunkSize) {
                stream->Draining = false;
                // WritePos stands at ChunkSize since the last chunk went to the ring's start, so
                // the silence begins there and covers the other three chunks.
                stream->WriteSilence(stream->ChunkSize, stream->RingBytes() - stream->ChunkSize);
                stream->Buffer->Play(0, 0, 0);
            }
            continue;
        }
        // Unsigned, so a write position behind the cursor wraps and adding the ring puts it right:
        // WritePos 0 and play 300000 give 52800 bytes ahead.
        uint32_t ahead = stream->WritePos - play;
        if (play > stream->WritePos)
            ahead += stream->RingBytes();
        // Writing only with at most one chunk ahead leaves at most two of the ring's four filled,
        // so the cursor is not overrun. On false, the end has already been written.
        if (ahead <= stream->ChunkSize && stream->DecodeChunk())
            stream->WriteChunk();
    }
}
