/*
 * Turns a level's text source into a TLevelFile and writes one back as text. ParseSource cuts the
 * text into a map of sections, keys and values, Merge lays the level's map over that of the
 * built-in defaults, and BuildLevel fills the struct from the result. The table made by Fields
 * ties key names to struct members and serves both directions, while the stone sequence, the
 * decorations and the language texts have code of their own. Texts are UTF-8 in the source and are
 * converted on entering the map and again when Line writes them.
 */
#include "level_source.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/text1252.h"
#include "tool_files.h"

namespace {

// The values every level of the default set shares; sections [1], [2] are
// the first and second language.
const char* const DefaultSource = R"(
MaterialParams = 0.9, 0.7, 0.05, 0.2, 0.8, 0.6, 0.1, 0.2, 0.9, 0.7, 0.05, 0.2
ShapeNumber = 1, 2, 3
KindMass = 1
KindPoints = 1
KindTiltBonus = 0
KindSymmetry = 1
MeshTheme =
DecorationSet =
TextureTheme =
SoundSet =
MusicName = DEFAULT
SkySpin = 0, 0.02, 0
SkyAngle = 0, 0, 0
LevelGravity = 20
SwayAmplitude = 0
SwayRateX = 40
SwayRateY = 25
EnvColour = 255, 255, 255
CalmSpeed = 0.1
GoalHeight = 0
GoalLeft = 0
GoalRight = 0
LimitHeight = 0
LimitLeft = 0
LimitRight = 0
UnusedD9 = 0
LightPos = 300, 300, -200
LightSpin = 0
EnvMapOn = 0
DistortionParam = 0
DistortionScale = 0
DistortionSources = 0, 0, 0, 0
NextStoneSpeed = 0.3
NextStoneWait = 4000
StoneStyle = XX
StoneCount = 0
TowerBuilder = 0
DistortionCameraZ = -40
FailTextsByReason = 1
KindQueueAngle = 20
BaseMass = 0
PreviewNumber = 0
ShadowAlpha = 60
FogStart = 1
FogEnd = 0
FogColour = $304060
SkyBox = 1
BackPicture =
SwapAllowed = 1
OverviewDistance = 55
StartPoints = 0
LightSecond = 0, -40, -52
LightMain = 38, -25, 15
LightDiffuse = 1, 1, 1
LightAmbient = 0.5, 0.5, 0.5
OutlineOn = 0
OutlineColour = 0, 0, 0
# The head-up lines in white (the font outlines them in dark, so that they
# read on light and dark skies and grounds); the intro, success and failure
# messages in dark ink on the message box's light paper.
HudColours = 16775920, 2825486, 1396762, 7999504
UnusedI8 = 0
Mirror = 0
MouseMulX = 1
MouseMulY = 1
RecordOffset = 9, 0, 0
NoRepeat = 0
RequiredStones = 0
# Silhouettes and target towers in the target texture's own colours.
TargetTexture = TARGET
TargetColour = 255, 255, 255
TargetTinted = 0
ShowSilhouette = 0
TargetTextured = 0
SilhouetteOwnLight = 0
StoneTexture =
FlatTargetHulls = 0
TargetHullShapes = 0
TargetOwnLight = 0
SilhouetteStrict = 0
ShowRecordTower = 1
CoverageClears = 0
UnusedP22 = 0
# The silhouette more opaque than see-through, so that it shows on snow.
TargetAlpha = 180
EnvMapTexture =
ShuffleSwaps = 0
SilhouetteZ = 1.01
QueueLength = 3
SkyBoxName = DEFAULT
BigHint = 0
TutorialStart = 0
BaseName = DEFAULT
WobbleParams = 1, 40, 300, 350, 900, 30, 1100, 30
WobbleStones = 0
WobbleTarget = 0
CameraDistance = 70
CameraHeight = 2

[1]
Intro = BUILD YOUR TOWER!;;;0
Success = WELL DONE!;;;0
Failure = A STONE TOUCHED;THE GROUND.;;0
Failure = THE TOWER CROSSED;THE LEFT LIMIT.;;0
Failure = THE TOWER CROSSED;THE RIGHT LIMIT.;;0
Failure = THE TOWER GREW;TOO HIGH.;;0
Failure = NOT WIDE ENOUGH;TO THE LEFT.;;0
Failure = NOT WIDE ENOUGH;TO THE RIGHT.;;0
Failure = NOT HIGH ENOUGH.;;;0
Failure = NO STONES LEFT.;;;0
Failure = THE TOWER DID NOT;HOLD STILL.;;0
Failure = A STONE FELL AWAY.;;;0
Failure = THAT STONE BROKE;THE RULE.;;0

[2]
Intro = BAU DEINEN TURM!;;;0
Success = GUT GEMACHT!;;;0
Failure = EIN STEIN HAT;DEN BODEN BERÜHRT.;;0
Failure = DER TURM RAGT ÜBER;DIE LINKE GRENZE.;;0
Failure = DER TURM RAGT ÜBER;DIE RECHTE GRENZE.;;0
Failure = DER TURM IST;ZU HOCH.;;0
Failure = NICHT BREIT GENUG;NACH LINKS.;;0
Failure = NICHT BREIT GENUG;NACH RECHTS.;;0
Failure = NICHT HOCH GENUG.;;;0
Failure = KEINE STEINE MEHR.;;;0
Failure = DER TURM STAND;NICHT STILL.;;0
Failure = EIN STEIN IST;HINUNTERGEFALLEN.;;0
Failure = DIESER STEIN BRACH;DIE REGEL.;;0
)";

// The colour of each shape (0: any other), for kinds without colours of
// their own: the hues of the plain look, toned like painted stone, so that
// the stone texture under them still shows.
const uint8_t ShapeColours[13][3] = {
    {200, 200, 200}, {96, 112, 224}, {236, 196, 64}, {214, 72, 56},  {96, 180, 80},  {186, 92, 186}, {64, 182, 190},
    {236, 142, 48},  {128, 92, 208}, {218, 92, 136}, {70, 190, 140}, {170, 204, 64}, {72, 156, 222},
};

// The C++ type behind a TField's untyped pointer. StoreItem and ItemText cast by it alone, so it
// must match the member's real type, or they read and write with the wrong size.
enum class TType { F32, U8, I8, I16, U16, I32, Bool, Text };

// A field of the level: `count` values at `data`, or one per kind.
struct TField {
    const char* name;
    TType type;
    // For a per-kind field this points at element 1 of the member, since kinds count from 1: item
    // 0 of the source list lands in kind 1.
    void* data;
    // Left at 0 for per-kind fields, where the level's KindCount is used instead.
    int count;
    bool perKind = false;
};

// The table holds pointers into f, so it must not outlive f. Its order is also the order in which
// WriteLevelSource writes the keys.
std::vector<TField> Fields(TLevelFile& f)
{
    using T = TType;
    // A row here is all that a plain field needs to be both read and written. A field whose key is
    // in neither the level nor the defaults, such as PulseSpeed when a level leaves it out, keeps
    // the value TLevelFile starts with.
    return {
        {"MaterialParams", T::F32, f.MaterialParams.data(), 12},
        {"ShapeNumber", T::U8, &f.ShapeNumber[1], 0, true},
        {"KindMass", T::F32, &f.KindMass[1], 0, true},
        {"KindPoints", T::I8, &f.KindPoints[1], 0, true},
        {"KindTiltBonus", T::I8, &f.KindTiltBonus[1], 0, true},
        {"SymmetryRows", T::U16, &f.SymmetryRows, 1},
        {"KindSymmetry", T::U8, &f.KindSymmetry[1], 0, true},
        {"MeshTheme", T::Text, &f.MeshTheme, 1},
        {"DecorationSet", T::Text, &f.DecorationSet, 1},
        {"TextureTheme", T::Text, &f.TextureTheme, 1},
        {"SoundSet", T::Text, &f.SoundSet, 1},
        {"MusicName", T::Text, &f.MusicName, 1},
        {"SkySpin", T::F32, f.SkySpin.data(), 3},
        {"SkyAngle", T::F32, f.SkyAngle.data(), 3},
        {"LevelGravity", T::F32, &f.LevelGravity, 1},
        {"SwayAmplitude", T::F32, &f.SwayAmplitude, 1},
        {"SwayRateX", T::I32, &f.SwayRateX, 1},
        {"SwayRateY", T::I32, &f.SwayRateY, 1},
        {"EnvColour", T::U8, f.EnvColour.data(), 3},
        {"KindColourR", T::U8, &f.KindColourR[1], 0, true},
        {"KindColourG", T::U8, &f.KindColourG[1], 0, true},
        {"KindColourB", T::U8, &f.KindColourB[1], 0, true},
        {"CalmSpeed", T::F32, &f.CalmSpeed, 1},
        {"GoalHeight", T::F32, &f.GoalHeight, 1},
        {"GoalLeft", T::F32, &f.GoalLeft, 1},
        {"GoalRight", T::F32, &f.GoalRight, 1},
        {"LimitHeight", T::F32, &f.LimitHeight, 1},
        {"LimitLeft", T::F32, &f.LimitLeft, 1},
        {"LimitRight", T::F32, &f.LimitRight, 1},
        {"UnusedD9", T::U8, &f.UnusedD9, 1},
        {"LightPos", T::F32, f.LightPos.data(), 3},
        {"LightSpin", T::F32, &f.LightSpin, 1},
        {"EnvMapOn", T::Bool, &f.EnvMapOn, 1},
        {"DistortionParam", T::U8, &f.DistortionParam, 1},
        {"DistortionScale", T::F32, &f.DistortionScale, 1},
        {"DistortionSources", T::Bool, f.DistortionSources.data(), 4},
        {"NextStoneSpeed", T::F32, &f.NextStoneSpeed, 1},
        {"NextStoneWait", T::I16, &f.NextStoneWait, 1},
        {"StoneStyle", T::Text, &f.StoneStyle, 1},
        {"StoneCount", T::I16, &f.StoneCount, 1},
        {"TowerBuilder", T::Bool, &f.TowerBuilder, 1},
        {"DistortionCameraZ", T::F32, &f.DistortionCameraZ, 1},
        {"FailTextsByReason", T::Bool, &f.FailTextsByReason, 1},
        {"KindQueueAngle", T::I8, &f.KindQueueAngle[1], 0, true},
        {"BaseMass", T::F32, &f.BaseMass, 1},
        {"PreviewNumber", T::U8, &f.PreviewNumber, 1},
        {"ShadowAlpha", T::U8, &f.ShadowAlpha, 1},
        {"FogStart", T::F32, &f.FogStart, 1},
        {"FogEnd", T::F32, &f.FogEnd, 1},
        {"FogColour", T::I32, &f.FogColour, 1},
        {"SkyBox", T::Text, &f.SkyBox, 1},
        {"BackPicture", T::Text, &f.BackPicture, 1},
        {"SwapAllowed", T::Bool, &f.SwapAllowed, 1},
        {"OverviewDistance", T::I32, &f.OverviewDistance, 1},
        {"StartPoints", T::I16, &f.StartPoints, 1},
        {"LightSecond", T::F32, f.LightSecond.data(), 3},
        {"LightMain", T::F32, f.LightMain.data(), 3},
        {"LightDiffuse", T::F32, f.LightDiffuse.data(), 3},
        {"LightAmbient", T::F32, f.LightAmbient.data(), 3},
        {"OutlineOn", T::Bool, &f.OutlineOn, 1},
        {"OutlineColour", T::U8, f.OutlineColour.data(), 3},
        {"HudColours", T::I32, f.HudColours.data(), 4},
        {"UnusedI8", T::Bool, &f.UnusedI8, 1},
        {"Mirror", T::Bool, &f.Mirror, 1},
        {"MouseMulX", T::I8, &f.MouseMulX, 1},
        {"MouseMulY", T::I8, &f.MouseMulY, 1},
        {"RecordOffset", T::I8, f.RecordOffset.data(), 3},
        {"NoRepeat", T::Bool, &f.NoRepeat, 1},
        {"RequiredStones", T::U8, &f.RequiredStones, 1},
        {"TargetTexture", T::Text, &f.TargetTexture, 1},
        {"TargetColour", T::U8, f.TargetColour.data(), 3},
        {"TargetTinted", T::Bool, &f.TargetTinted, 1},
        {"ShowSilhouette", T::Bool, &f.ShowSilhouette, 1},
        {"TargetTextured", T::Bool, &f.TargetTextured, 1},
        {"SilhouetteOwnLight", T::Bool, &f.SilhouetteOwnLight, 1},
        {"StoneTexture", T::Text, &f.StoneTexture, 1},
        {"FlatTargetHulls", T::Bool, &f.FlatTargetHulls, 1},
        {"TargetHullShapes", T::Bool, &f.TargetHullShapes, 1},
        {"TargetOwnLight", T::Bool, &f.TargetOwnLight, 1},
        {"SilhouetteStrict", T::Bool, &f.SilhouetteStrict, 1},
        {"ShowRecordTower", T::Bool, &f.ShowRecordTower, 1},
        {"CoverageClears", T::Bool, &f.CoverageClears, 1},
        {"UnusedP22", T::U16, &f.UnusedP22, 1},
        {"TargetAlpha", T::U8, &f.TargetAlpha, 1},
        {"EnvMapTexture", T::Text, &f.EnvMapTexture, 1},
        {"ShuffleSwaps", T::U8, &f.ShuffleSwaps, 1},
        {"SilhouetteZ", T::F32, &f.SilhouetteZ, 1},
        {"QueueLength", T::U8, &f.QueueLength, 1},
        {"SkyBoxName", T::Text, &f.SkyBoxName, 1},
        {"BigHint", T::I8, &f.BigHint, 1},
        {"TutorialStart", T::I16, &f.TutorialStart, 1},
        {"BaseName", T::Text, &f.BaseName, 1},
        {"WobbleParams", T::F32, &f.WobbleParams[1], 8},
        {"WobbleStones", T::Bool, &f.WobbleStones, 1},
        {"WobbleTarget", T::Bool, &f.WobbleTarget, 1},
        {"CameraDistance", T::F32, &f.CameraDistance, 1},
        {"CameraHeight", T::F32, &f.CameraHeight, 1},
        {"PulseSpeed", T::U16, &f.PulseSpeed, 1},
    };
}

// The index is also the first index into TLevelFile::Messages, so the order matters: 0 intro, 1
// success, 2 failure.
const char* const MessageKeys[3] = {"Intro", "Success", "Failure"};

// One key's values (a key given more than once collects them) and where the
// first one stood.
struct TEntry {
    // Holds at least one value once ParseSource has returned, which is why the readers take
    // values[0] without a check.
    std::vector<std::string> values;
    // Kept per entry because a merged map mixes keys of the level with keys of the defaults, and
    // an error has to name the source its key came from.
    std::string file;
    int line = 0;
};
// Section "" holds the level's own keys, "1", "2", ... the languages.
using TSourceMap = std::map<std::string, std::map<std::string, TEntry>>;

// The keys that may stand several times in a section, one text line each. A second occurrence of
// another key is an error in ParseSource.
bool Repeatable(const std::string& key)
{
    return key == "Intro" || key == "Success" || key == "Failure" || key == "Decoration";
}

using toolfiles::Fail;
using toolfiles::Trim;

// The section of a language, by its name or its number (from 1); empty for
// an unknown one.
std::string SectionOf(const std::string& name, const std::vector<std::string>& languages)
{
    // Names and numbers both end up as the number, so with the languages ENGLISH and GERMAN the
    // headings [GERMAN] and [2] fill the same section "2". That is what lets a level's named
    // sections replace the numbered ones of the defaults.
    for (size_t i = 0; i < languages.size(); ++i)
        if (name == languages[i] || name == std::to_string(i + 1))
            return std::to_string(i + 1);
    return {};
}

// With `strict` unset (the defaults), sections of languages the set does not
// have are left out.
TSourceMap ParseSource(const std::string& text, const std::string& file, const std::vector<std::string>& languages,
                       bool strict)
{
    // Needed beside `section`, because an unknown language also gives the empty section name, and
    // its keys would otherwise land among the level's own.
    bool skipping = false;
    TSourceMap map;
    std::string section;
    size_t start = 0;
    // The bound includes text.size(), so a last line without a line break is still read. If the
    // text does end in a break, one more empty line is seen and passed over.
    for (int line = 1; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // The trimmed copy only decides what sort of line this is. Key and value are cut from the
        // raw line, so that spaces at the end of a text survive.
        const std::string trimmed = Trim(raw);
        // A # starts a comment only at the beginning of a line; later in a line it belongs to the
        // value.
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            const std::string name = trimmed.substr(1, trimmed.size() - 2);
            section = SectionOf(name, languages);
            if (section.empty() && strict)
                Fail(file, line, "[" + name + "] is not a language of LANGS.TXT");
            skipping = section.empty();
            continue;
        }
        // Lines of a section left out are not checked at all, not even for the equals sign.
        if (skipping)
            continue;
        // The first equals sign divides the line, so a value may contain more of them.
        const size_t eq = raw.find('=');
        if (eq == std::string::npos)
            Fail(file, line, "expected \"Name = value\"");
        const std::string key = Trim(raw.substr(0, eq));
        std::string value = raw.substr(eq + 1);
        // Exactly one space goes, the one Line writes after the equals sign. A text meant to start
        // with a space therefore has two in the source.
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        // A section opened a second time goes on filling the same keys, so the test for a key
        // given twice also works across the two parts.
        TEntry& entry = map[section][key];
        if (!entry.values.empty() && !Repeatable(key))
            Fail(file, line, key + " is given twice");
        // Only the first value sets the place, so an error in a repeated key names the line where
        // that key first stood.
        if (entry.values.empty()) {
            entry.file = file;
            entry.line = line;
        }
        entry.values.push_back(text1252::FromUtf8(value));
    }
    return map;
}

// Gives at least one item: an empty value is a list of one empty item, and "1,,2" is three items
// with an empty one in the middle. Callers that allow an empty list must test for it first, as
// ReadSequence does.
std::vector<std::string> SplitList(const std::string& value)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        items.push_back(Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

// Parses in 64 bits and then checks the range, so that a value too large for its field is reported
// instead of wrapping: 300 for a U8 field fails as outside 0..255, where a plain cast would store
// 44.
int64_t WholeValue(const TEntry& e, const std::string& item, int64_t low, int64_t high)
{
    int64_t v = 0;
    try {
        v = rtl::StrToInt64(item);
    } catch (const rtl::EConvertError&) {
        Fail(e.file, e.line, "\"" + item + "\" is not a whole number");
    }
    if (v < low || v > high)
        Fail(e.file, e.line, std::to_string(v) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return v;
}

// T gives the range that is allowed as well as the step between array elements, so it has to be
// the member's own element type.
template <typename T>
void StoreWhole(void* data, int i, const TEntry& e, const std::string& item)
{
    static_cast<T*>(data)[i] =
        static_cast<T>(WholeValue(e, item, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

void StoreItem(const TField& field, int i, const TEntry& e, const std::string& item)
{
    try {
        switch (field.type) {
        case TType::F32:
            static_cast<float*>(field.data)[i] = static_cast<float>(rtl::StrToFloat(item));
            break;
        case TType::Bool:
            static_cast<bool*>(field.data)[i] = rtl::StrToBool(item);
            break;
        case TType::U8:
            StoreWhole<uint8_t>(field.data, i, e, item);
            break;
        case TType::I8:
            StoreWhole<int8_t>(field.data, i, e, item);
            break;
        case TType::I16:
            StoreWhole<int16_t>(field.data, i, e, item);
            break;
        case TType::U16:
            StoreWhole<uint16_t>(field.data, i, e, item);
            break;
        case TType::I32:
            StoreWhole<int32_t>(field.data, i, e, item);
            break;
        // StoreField stores texts itself and does not come here with one; the case completes the
        // switch.
        case TType::Text:
            break;
        }
    } catch (const rtl::EConvertError&) {
        // Reached by the float and bool conversions. WholeValue catches its own conversion error
        // and reports it without the field's name.
        Fail(e.file, e.line, std::string(field.name) + ": \"" + item + "\" does not convert");
    }
}

void StoreField(const TField& field, int kinds, const TEntry& e)
{
    // A text is taken whole, so commas in it do not divide it.
    if (field.type == TType::Text) {
        *static_cast<std::string*>(field.data) = e.values[0];
        return;
    }
    const std::vector<std::string> items = SplitList(e.values[0]);
    const int count = field.perKind ? kinds : field.count;
    // One value may stand for all kinds: with three kinds, "KindMass = 1" sets KindMass[1] to
    // KindMass[3]. The per-kind defaults rely on this, as they must fit whatever number of kinds a
    // level has. Fixed-size fields get no such help: "LightDiffuse = 1" fails because it needs
    // three values.
    const bool broadcast = field.perKind && items.size() == 1;
    if (!broadcast && static_cast<int>(items.size()) != count)
        Fail(e.file, e.line,
             std::string(field.name) + " needs " + std::to_string(count) + " values, not "
                 + std::to_string(items.size()));
    for (int i = 0; i < count; ++i)
        StoreItem(field, i, e, items[broadcast ? 0 : i]);
}

// Looks up without operator[], so that asking for a missing key adds no empty entry to the map.
// The pointer returned belongs to the map and is null if the section or the key is missing.
const TEntry* Find(const TSourceMap& map, const std::string& section, const std::string& key)
{
    const auto s = map.find(section);
    if (s == map.end())
        return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

void ReadKindsAndFields(const TSourceMap& map, TLevelFile& f)
{
    // The length of the ShapeNumber list decides the number of kinds, and it must be known before
    // the fields are stored, since the other per-kind lists are measured against it. Without the
    // key, possible when a level turns the defaults off, the count is 0 and is refused below.
    const TEntry* shapes = Find(map, "", "ShapeNumber");
    const size_t kinds = shapes ? SplitList(shapes->values[0]).size() : 0;
    if (kinds < 1 || kinds > MaxKinds)
        Fail(shapes ? shapes->file : "", shapes ? shapes->line : 0, "a level has 1 to 15 kinds (ShapeNumber)");
    f.KindCount = static_cast<uint8_t>(kinds);
    for (const TField& field : Fields(f)) {
        if (const TEntry* e = Find(map, "", field.name))
            StoreField(field, f.KindCount, *e);
    }
    uint8_t highest = 0;
    for (int k = 1; k <= f.KindCount; ++k) {
        highest = std::max(highest, f.ShapeNumber[k]);
        // Shape numbers above 12 have no row of their own and take row 0, the grey.
        const uint8_t* colour = ShapeColours[f.ShapeNumber[k] <= 12 ? f.ShapeNumber[k] : 0];
        // Each channel is tested by itself: a level that gives only KindColourR still gets green
        // and blue from its shapes' rows. The defaults name none of the three, so a key found here
        // is the level's own.
        if (!Find(map, "", "KindColourR"))
            f.KindColourR[k] = colour[0];
        if (!Find(map, "", "KindColourG"))
            f.KindColourG[k] = colour[1];
        if (!Find(map, "", "KindColourB"))
            f.KindColourB[k] = colour[2];
    }
    // Without the key, one row for each shape number up to the highest in use: shapes 1, 7 and 3
    // give 7.
    if (!Find(map, "", "SymmetryRows"))
        f.SymmetryRows = highest;
}

void ReadSequence(const TSourceMap& map, TLevelFile& f)
{
    const TEntry* e = Find(map, "", "StoneSequence");
    // No key and a blank value both mean an empty sequence. Without the test, a blank value would
    // reach WholeValue as one empty item.
    if (!e || Trim(e->values[0]).empty())
        return;
    for (const std::string& item : SplitList(e->values[0]))
        f.Sequence.push_back(static_cast<int8_t>(WholeValue(*e, item, INT8_MIN, INT8_MAX)));
}

void ReadDecorations(const TSourceMap& map, TLevelFile& f)
{
    const TEntry* e = Find(map, "", "Decoration");
    if (e) {
        // Lines past MaxDecorations are not parsed, but they still count in e->values.size()
        // below.
        for (const std::string& line : e->values)
            if (f.Decorations.size() < MaxDecorations)
                try {
                    f.Decorations.push_back(ParseDecorationLine(line));
                } catch (const rtl::EConvertError& error) {
                    Fail(e->file, e->line, std::string("Decoration: ") + error.what());
                }
    }
    // The stored count may differ from the number of lines kept. An explicit DecorationLines wins;
    // otherwise every Decoration line counts, those past the maximum included.
    const TEntry* lines = Find(map, "", "DecorationLines");
    f.DecorationLines = lines ? static_cast<int32_t>(WholeValue(*lines, lines->values[0], 0, INT32_MAX))
                              : static_cast<int32_t>(e ? e->values.size() : 0);
    // A smaller count cuts the list, so two Decoration lines with "DecorationLines = 1" keep the
    // first. A larger count adds nothing to the list.
    if (static_cast<size_t>(f.DecorationLines) < f.Decorations.size())
        f.Decorations.resize(static_cast<size_t>(f.DecorationLines));
}

void ReadLanguages(const TSourceMap& map, TLevelFile& f, size_t languages)
{
    // Messages are appended language by language, so each Messages[b] is one flat list with the
    // first language's lines in front. With the defaults and two languages, Failure has 22 entries
    // and the second language starts at index 11. WriteLevelSource divides the list again on that
    // understanding.
    for (size_t l = 0; l < languages; ++l) {
        const std::string section = std::to_string(l + 1);
        // Titles have a fixed number of slots, messages do not: a language past TitleLanguages
        // gives its messages but no title.
        if (l < TitleLanguages) {
            if (const TEntry* title = Find(map, section, "LevelTitle"))
                f.Titles[l] = title->values[0];
        }
        for (int b = 0; b < 3; ++b)
            if (const TEntry* lines = Find(map, section, MessageKeys[b]))
                f.Messages[b].insert(f.Messages[b].end(), lines->values.begin(), lines->values.end());
    }
    // Title slots beyond the set's languages have no section to stand in. They are read from
    // numbered keys among the level's own, so a set with two languages finds its third title under
    // LevelTitle3.
    for (size_t l = languages; l < TitleLanguages; ++l)
        if (const TEntry* title = Find(map, "", "LevelTitle" + std::to_string(l + 1)))
            f.Titles[l] = title->values[0];
}

TLevelFile BuildLevel(const TSourceMap& map, size_t languages)
{
    TLevelFile f;
    ReadKindsAndFields(map, f);
    ReadSequence(map, f);
    ReadDecorations(map, f);
    ReadLanguages(map, f, languages);
    return f;
}

// The level's keys replace the defaults key by key (a repeated key as a whole).
void Merge(TSourceMap& base, const TSourceMap& level)
{
    // An entry replaces the whole default entry: a single Failure line in [1] puts all eleven
    // default ones of that language aside, while those of the other languages stay.
    for (const auto& [section, keys] : level)
        for (const auto& [key, entry] : keys)
            base[section][key] = entry;
}

// The counterpart of StoreItem: what it writes must be readable there, so a new type needs a case
// in both.
std::string ItemText(const TField& field, int i)
{
    switch (field.type) {
    case TType::F32:
        return rtl::FloatToStr(static_cast<const float*>(field.data)[i]);
    case TType::Bool:
        return static_cast<const bool*>(field.data)[i] ? "1" : "0";
    case TType::U8:
        return std::to_string(static_cast<const uint8_t*>(field.data)[i]);
    case TType::I8:
        return std::to_string(static_cast<const int8_t*>(field.data)[i]);
    case TType::I16:
        return std::to_string(static_cast<const int16_t*>(field.data)[i]);
    case TType::U16:
        return std::to_string(static_cast<const uint16_t*>(field.data)[i]);
    case TType::I32:
        // Whole numbers come out in decimal however they were written, so a FogColour of $304060
        // returns as 3162208.
        return std::to_string(static_cast<const int32_t*>(field.data)[i]);
    case TType::Text:
        return *static_cast<const std::string*>(field.data);
    }
    return {};
}

std::string FieldText(const TField& field, int kinds)
{
    const int count = field.perKind ? kinds : field.count;
    std::string s;
    // Per-kind values are written out one by one for each kind, even where they are all equal.
    for (int i = 0; i < count; ++i)
        s += (i ? ", " : "") + ItemText(field, i);
    return s;
}

// The single space after the equals sign is the one ParseSource takes off, so a value's own
// leading spaces come back unchanged.
std::string Line(const std::string& key, const std::string& value)
{
    return key + " = " + text1252::ToUtf8(value) + "\n";
}

} // namespace

TLevelFile DefaultLevel()
{
    // The languages are named "1" and "2" here to match the section headings of the default text,
    // so both sets of messages are kept.
    return BuildLevel(ParseSource(DefaultSource, "defaults", {"1", "2"}, false), 2);
}

TLevelFile ReadLevelSource(const std::string& text, const std::string& fileName,
                           const std::vector<std::string>& languages)
{
    // Strict, so that a heading for a language the set does not have is an error here, while the
    // same in the defaults is only passed over.
    const TSourceMap level = ParseSource(text, fileName, languages, true);
    // With "Defaults = none" the level stands alone and must at least bring its own ShapeNumber.
    // Files from WriteLevelSource start that way, so later changes to the defaults do not alter
    // them.
    const TEntry* defaults = Find(level, "", "Defaults");
    if (defaults && defaults->values[0] == "none")
        return BuildLevel(level, languages.size());
    // Read with the set's own languages: a set with one language leaves the second default section
    // out, and a third language gets no default messages.
    TSourceMap map = ParseSource(DefaultSource, "defaults", languages, false);
    Merge(map, level);
    return BuildLevel(map, languages.size());
}

std::string WriteLevelSource(const TLevelFile& level, const std::vector<std::string>& languages)
{
    // Fields needs an object it can point into for writing, hence a copy of the constant argument.
    TLevelFile f = level;
    std::string out = "# Every field of the level; the defaults take no part.\nDefaults = none\n";
    for (const TField& field : Fields(f))
        out += Line(field.name, FieldText(field, f.KindCount));
    std::string sequence;
    for (size_t i = 0; i < f.Sequence.size(); ++i)
        sequence += (i ? ", " : "") + std::to_string(f.Sequence[i]);
    out += Line("StoneSequence", sequence);
    // Written although the Decoration lines follow, because the count can be higher than the
    // number of lines kept and could not be found again from them.
    out += Line("DecorationLines", std::to_string(f.DecorationLines));
    for (const TDecorationLine& d : f.Decorations)
        out += Line("Decoration", DecorationLineText(d));
    // At least one section is written even without languages. This also keeps the division of the
    // messages below from dividing by zero.
    const size_t count = std::max<size_t>(languages.size(), 1);
    // These keys must come before the first section heading, since every key after a heading
    // belongs to that section and ReadLanguages looks for them among the level's own.
    for (size_t l = count; l < TitleLanguages; ++l)
        if (!f.Titles[l].empty())
            out += Line("LevelTitle" + std::to_string(l + 1), f.Titles[l]);
    for (size_t l = 0; l < count; ++l) {
        out += "\n[" + (l < languages.size() ? languages[l] : std::to_string(l + 1)) + "]\n";
        if (l < TitleLanguages)
            out += Line("LevelTitle", f.Titles[l]);
        for (int b = 0; b < 3; ++b) {
            const std::vector<std::string>& lines = f.Messages[b];
            // Each language gets an equal run and the last one also takes the remainder, so that
            // no line is lost: 23 lines in two languages give 0 to 10 to the first and 11 to 22 to
            // the second.
            const size_t per = lines.size() / count;
            const size_t first = l * per;
            const size_t last = l + 1 == count ? lines.size() : first + per;
            for (size_t i = first; i < last; ++i)
                out += Line(MessageKeys[b], lines[i]);
        }
    }
    return out;
}
