/*
 * Builds complete WAV and Ogg Vorbis files as byte strings in memory and leaves the writing to the
 * caller. The WAV path puts a 44-byte header before the samples. The Ogg path feeds blocks of
 * frames to the encoder and gathers the finished pages as they come. The order of its calls is
 * fixed: encoder setup, header packets, audio, end of stream, last flush. Both paths take the
 * 16-bit samples that the float conversion at the end makes.
 */
#include "audio_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soundgen {

namespace {

// Shifts put the low byte first whatever the host's byte order: 0x1234 is stored as 34 12. Bits
// above the sixteenth are dropped.
void Put16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// The encoder's state, freed in reverse order of making.
struct Encoder {
    // The members start zeroed because the destructor clears all of them, even when OggFile throws
    // before the later ones are set up.
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    Encoder() { vorbis_info_init(&info); }
    ~Encoder()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Pulls every finished packet out of the encoder into pages.
void Drain(Encoder& e, std::string& out)
{
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
            ogg_stream_packetin(&e.stream, &packet);
            // pageout yields a page only once enough data has gathered, so a part-filled page
            // stays in the stream until a later call or the final flush.
            while (ogg_stream_pageout(&e.stream, &page) != 0)
                AppendPage(out, page);
        }
    }
}

} // namespace

std::string WaveFile(const std::vector<int16_t>& samples, int channels, int rate)
{
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, so 1000 mono samples give 2036.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint32_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

std::string OggFile(const std::vector<int16_t>& samples, int channels, int rate, float quality)
{
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, rate, quality) != 0)
        throw std::runtime_error("the Vorbis encoder refuses this format");
    vorbis_comment_init(&e.comment);
    vorbis_comment_add_tag(&e.comment, "ENCODER", "stackvale soundgen");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 0x5354);

    std::string out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // Flushing ends the page after the headers, since Vorbis audio has to begin on a fresh page.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        AppendPage(out, page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t Step = 4096;
    for (size_t at = 0; at < frames; at += Step) {
        const size_t n = std::min(Step, frames - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        // The encoder wants one array per channel: in stereo, frame 5 of channel 1 comes from
        // sample 11.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        Drain(e, out);
    }
    // A count of zero marks the end of the stream. It lets the encoder release its last blocks and
    // record the exact length.
    vorbis_analysis_wrote(&e.dsp, 0);
    Drain(e, out);
    while (ogg_stream_flush(&e.stream, &page) != 0)
        AppendPage(out, page);
    return out;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples)
{
    std::vector<int16_t> out(samples.size());
    // Clamping comes first so that loud samples cannot overflow 16 bits. 0.5 becomes 16384, and -1
    // becomes -32767.
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

} // namespace soundgen
