#include "frontend/u_Menu.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Startup.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/win/win_window.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

TMenu* Menu = nullptr;

namespace {

const char* const SettingsFile = "FIRSTINT.CFG";
const char* const DesignSizeFile = "DEFRESO.TXT";
const char* const DefaultMode = "9908000600";
const char* const TextNoValidResolution =
    "No valid screen-resolution     \r\nwas found. Are you sure\r\nthat you have a graphic-\r\ncard installed "
    "?????\r\n\r\nProgram terminates...";

// Line Index as a number; Fallback when the line is missing or is not one.
int32_t NumberAt(const rtl::TStringList& list, int index, int32_t fallback)
{
    if (index >= list.Count())
        return fallback;
    try {
        return rtl::StrToInt(list[index]);
    } catch (const rtl::EConvertError&) {
        return fallback;
    }
}

// Line Index as a truth value; true when the line is missing or is not one.
bool TruthAt(const rtl::TStringList& list, int index)
{
    if (index >= list.Count())
        return true;
    try {
        return rtl::StrToBool(list[index]);
    } catch (const rtl::EConvertError&) {
        return true;
    }
}

// The lines of a settings file; none when it is missing or cannot be read
// (a folder of that name, no permission), which start-up treats alike.
std::optional<rtl::TStringList> ReadSettingsLines(const char* fileName, uint32_t key)
{
    if (!rtl::FileExists(fileName))
        return std::nullopt;
    rtl::TStringList list;
    try {
        Encrypt->LoadStrings(fileName, 1, list, static_cast<int32_t>(key), true);
    } catch (const rtl::EFOpenError&) {
        return std::nullopt;
    }
    return list;
}

std::optional<rtl::TStringList> ReadSettingsFile()
{
    return ReadSettingsLines(SettingsFile, TextFileKey);
}

uint8_t SystemLanguage()
{
    return static_cast<uint8_t>(rtl::StrToInt(TCheckSystem().GetLanguage()));
}

// The settings file's language (a negative number, or no file: the system's),
// then the first argument's: -E English, -G German.
uint8_t LanguageOf(const std::optional<rtl::TStringList>& settings, const std::vector<std::string>& args)
{
    uint8_t language = SystemLanguage();
    if (settings) {
        const int32_t stored = NumberAt(*settings, SettingsLine::Language, -1);
        if (stored >= 0)
            language = static_cast<uint8_t>(stored);
    }
    if (!args.empty()) {
        const std::string arg = rtl::UpperCase(args[0]);
        if (arg == "-E")
            language = 0;
        if (arg == "-G")
            language = 1;
    }
    return language;
}

// The entry of ResolutionList to open: Mode itself, else the first
// full-screen entry, else the first window entry.
int ChooseMode(const std::string& mode)
{
    const int count = ResolutionList.Count();
    for (int i = 0; i < count; ++i)
        if (ResolutionList[i].substr(0, 10) == mode)
            return i;
    for (int i = 0; i < count; ++i)
        if (ResolutionList[i].substr(0, 2) != "99")
            return i;
    return 0;
}

// The digits of a mode string from First on; a string too short for them
// reads as 0, like digits that are no number.
int DigitsAt(const std::string& mode, size_t first, size_t count)
{
    if (first >= mode.size())
        return 0;
    try {
        return rtl::StrToInt(mode.substr(first, count));
    } catch (const rtl::EConvertError&) {
        return 0;
    }
}

// A design size of 0 would divide every layout by zero: a value outside
// 1..65535, or not a number, gives the standard size.
uint16_t DesignValue(const rtl::TStringList& list, int index, uint16_t fallback)
{
    const int32_t value = NumberAt(list, index, 0);
    return value >= 1 && value <= 65535 ? static_cast<uint16_t>(value) : fallback;
}

void ReadDesignSize()
{
    ScreenSetup.DesignWidth = 800;
    ScreenSetup.DesignHeight = 600;
    const std::optional<rtl::TStringList> list = ReadSettingsLines(DesignSizeFile, DataFileKey);
    if (!list)
        return;
    ScreenSetup.DesignWidth = DesignValue(*list, DesignSizeLine::Width, 800);
    ScreenSetup.DesignHeight = DesignValue(*list, DesignSizeLine::Height, 600);
}

TD3DDeviceInfo& CurrentDeviceRecord()
{
    TD3DAdapterInfo& adapter = Engine->GraphicSystem.Adapters[Engine->GraphicSystem.CurrentAdapter];
    return adapter.Devices[adapter.CurrentDevice];
}

} // namespace

void StopSoundsAndMusic()
{
    if (!MusicEngine)
        return;
    MusicEngine->StopOgg(1);
    for (int slot = 1; slot <= SoundCount + 1; ++slot)
        MusicEngine->StopSound(slot);
}

uint8_t StartLanguage(const std::vector<std::string>& Args)
{
    return LanguageOf(ReadSettingsFile(), Args);
}

void TMenu::ReadStartupConfig(const std::vector<std::string>& Args)
{
    FirstMenuMusic = true;
    std::string mode = DefaultMode;
    const std::optional<rtl::TStringList> settings = ReadSettingsFile();
    if (settings) {
        const rtl::TStringList& list = *settings;
        mode = list.Count() > SettingsLine::Mode ? list[SettingsLine::Mode] : "";
        // Levels beyond 16 are no multisample type; they count as none.
        const int32_t level = NumberAt(list, SettingsLine::AntiAliasing, 0);
        MultiSampleTable.Active = level >= 0 && level <= 16 ? static_cast<uint8_t>(level) : 0;
    }
    Language = LanguageOf(settings, Args);
    if (ResolutionList.Count() == 0)
        FailStartup(TextNoValidResolution, MB_OK | MB_ICONERROR, ExitNoDisplayMode);
    const int index = ChooseMode(mode);
    ResolutionIndex = static_cast<uint16_t>(index);
    mode = ResolutionList[index].substr(0, 10);
    ScreenSetup.FullScreen = mode.substr(0, 2) != "99";
    ScreenSetup.Bpp =
        ScreenSetup.FullScreen ? static_cast<uint8_t>(DigitsAt(mode, 0, 2)) : static_cast<uint8_t>(DesktopBpp);
    ScreenSetup.Width = static_cast<uint16_t>(DigitsAt(mode, 2, 4));
    ScreenSetup.Height = static_cast<uint16_t>(DigitsAt(mode, 6, 4));
    ReadDesignSize();
}

void TMenu::ReadSettings()
{
    // A language the catalogue no longer lists (or the locale's, which it may
    // not list) falls back to the first.
    if (LanguageCount > 0 && Language >= LanguageCount)
        Language = 0;
    const std::optional<rtl::TStringList> settings = ReadSettingsFile();
    if (!settings) {
        MusicVolume = 39;
        MusicMode = MusicCount > 1 ? 1 : 2;
        CurrentMusic = 0;
        return;
    }
    const rtl::TStringList& list = *settings;
    MeshSetIndex = static_cast<uint8_t>(NumberAt(list, SettingsLine::MeshSet, 0));
    TextureSetIndex = static_cast<uint8_t>(NumberAt(list, SettingsLine::TextureSet, 0));
    MusicMode = static_cast<uint8_t>(NumberAt(list, SettingsLine::MusicMode, 0));
    // A mode past the last track (the catalogue shrank) plays the last one;
    // with fewer than two tracks 2 is the mode that plays music.
    MusicMode = static_cast<uint8_t>(std::min<int>(MusicMode, std::max(MusicCount + 1, 2)));
    CurrentMusic = 0;
    MusicVolume = static_cast<uint8_t>(NumberAt(list, SettingsLine::MusicVolume, 0));
    if (!SoundAvailable)
        MusicMode = 0;
    SoundOn = TruthAt(list, SettingsLine::SoundOn) && SoundAvailable;
    FontSetIndex = static_cast<uint8_t>(NumberAt(list, SettingsLine::FontSet, 0));
    Brightness = static_cast<int8_t>(NumberAt(list, SettingsLine::Brightness, 0));
    HintsOn = TruthAt(list, SettingsLine::HintsOn);
    ShadowsOn = TruthAt(list, SettingsLine::ShadowsOn) && ShadowsPossible;
    Engine->QuadBrightness = Brightness * 18;
    Engine->SetBrightness(Engine->QuadBrightness);
}

bool TMenu::StoreSettings(std::string* Problem)
{
    return WriteSettings(Problem);
}

bool TMenu::WriteSettings(std::string* Problem)
{
    // Until the loading screen has read the settings there is nothing to keep.
    if (LoadCounter < 100)
        return true;
    std::array<std::string, SettingsLine::Count> lines;
    lines[SettingsLine::Mode] = ModeKey(Engine->FullScreen ? Engine->BitsPerPixel : 99, Engine->Width, Engine->Height);
    lines[SettingsLine::Language] = rtl::IntToStr(Language);
    lines[SettingsLine::MeshSet] = rtl::IntToStr(MeshSetIndex);
    lines[SettingsLine::TextureSet] = rtl::IntToStr(TextureSetIndex);
    lines[SettingsLine::MusicMode] = rtl::IntToStr(MusicMode);
    lines[SettingsLine::CurrentMusic] = rtl::IntToStr(CurrentMusic);
    lines[SettingsLine::MusicVolume] = rtl::IntToStr(MusicVolume);
    lines[SettingsLine::SoundOn] = rtl::BoolToStr(SoundOn);
    lines[SettingsLine::Reserved] = "-1";
    lines[SettingsLine::FontSet] = rtl::IntToStr(FontSetIndex);
    lines[SettingsLine::Brightness] = rtl::IntToStr(Brightness);
    lines[SettingsLine::HintsOn] = rtl::BoolToStr(HintsOn);
    lines[SettingsLine::AntiAliasing] = rtl::IntToStr(MultiSampleTable.Active);
    lines[SettingsLine::ShadowsOn] = rtl::BoolToStr(ShadowsOn);
    rtl::TStringList list;
    for (const std::string& line : lines)
        list.Add(line);
    // Written whole: the old file stays until the new one is complete.
    try {
        Encrypt->SaveStrings(SettingsFile, 0, list, static_cast<int32_t>(TextFileKey), true);
    } catch (const std::exception& e) {
        if (Problem)
            *Problem = std::string(SettingsFile) + " was not written: " + e.what();
        return false;
    }
    return true;
}

void TMenu::ApplyDisplayMode(const std::string& Mode, bool StartUp)
{
    bool forced = false;
    if (StartUp || MultiSampleTable.Edited != MultiSampleTable.Active) {
        if (!StartUp)
            MultiSampleTable.Active = MultiSampleTable.Edited;
        CurrentDeviceRecord().MultiSampleType =
            static_cast<D3DMULTISAMPLE_TYPE>(MultiSampleTable.Active > 1 ? MultiSampleTable.Active : 0);
        if (StartUp) {
            Engine->ChangeDisplayMode(Engine->Width, Engine->Height,
                                      Engine->FullScreen ? Engine->BitsPerPixel : DesktopBpp, Engine->FullScreen != 0);
            UseDesktopAspect = CheckSystem->UpdateAspectRatio();
            return;
        }
        forced = true;
    }
    const int depth = DigitsAt(Mode, 0, 2);
    const int width = DigitsAt(Mode, 2, 4);
    const int height = DigitsAt(Mode, 6, 4);
    const bool window = depth == 99;
    const bool same =
        width == Engine->Width && height == Engine->Height
        && ((window && !Engine->FullScreen) || (!window && Engine->FullScreen && depth == Engine->BitsPerPixel));
    if (!forced && same)
        return;
    StopSoundsAndMusic();
    Engine->WindowX = (DesktopWidth - width) / 2;
    Engine->WindowY = (DesktopHeight - height) / 2;
    if (window)
        Engine->ChangeDisplayMode(width, height, DesktopBpp, false);
    else
        Engine->ChangeDisplayMode(width, height, depth, true);
    ScaleX = static_cast<float>(Engine->Width) / ScreenSetup.DesignWidth;
    ScaleY = static_cast<float>(Engine->Height) / ScreenSetup.DesignHeight;
    MenuKit->UpdateFontScale();
    UseDesktopAspect = CheckSystem->UpdateAspectRatio();
}
