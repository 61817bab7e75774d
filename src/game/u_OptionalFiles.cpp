#include "game/u_OptionalFiles.h"

#include <cstdio>
#include <exception>

#include "audio/u_music.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Variables.h"

namespace {

constexpr uint8_t Unscramble = 1;

// Runs a load; the reason it failed (the engine's, or the error of a file
// that is missing or cannot be read), empty when it did not.
template <typename Load>
std::string FailureOf(TQVMusicEngine& engine, const std::string& fileName, Load load)
{
    try {
        if (!rtl::FileExists(fileName))
            return rtl::QuotedPath(fileName) + " is missing";
        if (FAILED(load()))
            return engine.LastError();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

void ReportLeftOut(const std::string& problem)
{
    std::fprintf(stderr, "%s; going on without it\n", problem.c_str());
}

bool LoadSoundOrLeaveOut(TQVMusicEngine& engine, const std::string& fileName, int slot)
{
    const std::string failure = FailureOf(engine, fileName, [&] {
        return engine.LoadSound(fileName, slot, Unscramble, static_cast<int32_t>(DataFileKey), true);
    });
    if (failure.empty())
        return true;
    engine.ClearSoundSlot(slot);
    ReportLeftOut(failure);
    return false;
}

bool LoadMusicOrLeaveOut(TQVMusicEngine& engine, const std::string& fileName, int slot)
{
    const std::string failure = FailureOf(engine, fileName, [&] {
        return engine.LoadOgg(fileName, slot, Unscramble, static_cast<int32_t>(DataFileKey), true);
    });
    if (failure.empty())
        return true;
    // Nor does the music the slot held before play on.
    engine.ClearOggSlot(slot);
    ReportLeftOut(failure);
    return false;
}
