/*
 * Converts a level file between its list of lines and a TLevelFile, in both directions.
 * ReadLevelFile runs one cursor, held by TLevelReader, through a fixed chain of section readers
 * that fill one TLevelFile; WriteLevelFile runs matching section writers that append to a
 * TLevelWriter. Lines carry no keys, so a value is known only by its position, and a change to the
 * order on one side needs the same change on the other. Counts read early steer later sections:
 * KindCount sizes the per-kind runs, and TowerBuilder decides what ReadSequence accepts. Faults
 * found while reading leave as rtl::EConvertError, so the caller gets either a complete level or
 * none.
 */
#include "game/u_LevelFile.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"

namespace {

constexpr int KindCountLine = 17;

// Reads the lines in ascending order, as the game does, and names the file,
// the line (from 1) and the field in every error.
class TLevelReader {
public:
    // Keeps a reference only, so the list has to outlive the reader and stay unchanged while it
    // reads.
    explicit TLevelReader(const rtl::TStringList& lines) : lines_(lines) {}

    // Index, counted from 0, of the next line to read. Callers save it before a read when they may
    // have to name that line afterwards.
    int64_t Position() const { return pos_; }
    // Goes through Line instead of just adding 1, so a file that ends at a free line is reported
    // there. The content is not looked at.
    void Skip() { Line("free line", 0); }
    // Sets the cursor without checking that the line exists; the next read does that.
    void Seek(int64_t position) { pos_ = position; }

    // Accepts any content and fails only on a missing line. The copy is needed because the cut to
    // 255 characters must not touch the caller's list.
    std::string Text(const char* field, int index = 0)
    {
        std::string s = Line(field, index);
        if (s.size() > MaxTextLength)
            s.resize(MaxTextLength);
        return s;
    }

    // Consumes exactly one line, then leaves conversion and range check to WholeAt.
    int64_t Whole(const char* field, int index, int64_t low, int64_t high)
    {
        return WholeAt(pos_++, field, index, low, high);
    }

    // Line `position` as a whole number, out of order (the symmetry table).
    int64_t WholeAt(int64_t position, const char* field, int index, int64_t low, int64_t high)
    {
        // Leaves pos_ alone, so table lookups can jump about without disturbing the sequential
        // read.
        const std::string& s = LineAt(position, field, index);
        int64_t v = 0;
        try {
            v = rtl::StrToInt64(s);
        } catch (const rtl::EConvertError&) {
            Fail(position, field, index, rtl::QuotedValue(s) + " is not a whole number");
        }
        // Both ends are allowed. The check is made on the 64-bit value, so callers can narrow the
        // result without losing digits.
        if (v < low || v > high)
            Fail(position, field, index,
                 std::to_string(v) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return v;
    }

    // A signed 32-bit field as the program's conversion reads it: a
    // hexadecimal value is a bit pattern ("$FFFFFFFF", an ARGB colour, is -1).
    int32_t Whole32(const char* field, int index)
    {
        // Saved before Line advances the cursor; with pos_ itself the error would name the line
        // after the faulty one.
        const int64_t at = pos_;
        const std::string& s = Line(field, index);
        try {
            return rtl::StrToInt(s);
        } catch (const rtl::EConvertError&) {
            Fail(at, field, index, rtl::QuotedValue(s) + " is not a whole number of 32 bits");
        }
        return 0;
    }

    float Number(const char* field, int index = 0)
    {
        const int64_t at = pos_;
        const std::string& s = Line(field, index);
        double v = 0;
        try {
            v = rtl::StrToFloat(s);
        } catch (const rtl::EConvertError&) {
            Fail(at, field, index, rtl::QuotedValue(s) + " is not a number");
        }
        // Has to come before the cast: converting a double beyond the range of float is undefined
        // in C++. 1e39, for example, is a valid double but is refused here.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
            Fail(at, field, index, rtl::QuotedValue(s) + " is too large");
        return static_cast<float>(v);
    }

    bool Bool(const char* field, int index = 0)
    {
        const int64_t at = pos_;
        const std::string& s = Line(field, index);
        try {
            return rtl::StrToBool(s);
        } catch (const rtl::EConvertError&) {
            Fail(at, field, index, rtl::QuotedValue(s) + " is not a truth value");
        }
        return false;
    }

    // For fields where text that is no truth value is tolerated: the fallback replaces it and the
    // line still counts as read. A missing line is not covered, since Line is called outside the
    // try and its error passes through.
    bool BoolOr(const char* field, bool fallback)
    {
        const std::string& s = Line(field, 0);
        try {
            return rtl::StrToBool(s);
        } catch (const rtl::EConvertError&) {
            return fallback;
        }
    }

    [[noreturn]] void Fail(int64_t position, const char* field, int index, const std::string& what) const
    {
        std::string name = field;
        if (index > 0)
            name += "[" + std::to_string(index) + "]";
        throw rtl::EConvertError(lines_.FileName + " line " + std::to_string(position + 1) + " (" + name
                                 + "): " + what);
    }

private:
    const std::string& Line(const char* field, int index) { return LineAt(pos_++, field, index); }

    // The one place where lines are fetched, so every read gets the end-of-file check. Positions
    // are 64-bit because a count taken from the file may push the cursor past the int range; the
    // narrowing below happens only once the position is known to be less than Count().
    const std::string& LineAt(int64_t position, const char* field, int index) const
    {
        if (position >= lines_.Count())
            Fail(position, field, index, "missing, the file ends after line " + std::to_string(lines_.Count()));
        return lines_[static_cast<int>(position)];
    }

    const rtl::TStringList& lines_;
    int64_t pos_ = 0;
};

// Takes the allowed range from the target type: an int8_t field accepts -128..127 and refuses 200
// instead of wrapping it. int32_t goes through Whole32, because its hexadecimal values are bit
// patterns that a plain range check would reject.
template <typename T>
T WholeOf(TLevelReader& r, const char* field, int index = 0)
{
    if constexpr (std::is_same_v<T, int32_t>)
        return r.Whole32(field, index);
    else
        return static_cast<T>(r.Whole(field, index, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

void ReadFloats(TLevelReader& r, float* out, int count, const char* field)
{
    for (int i = 0; i < count; ++i)
        out[i] = r.Number(field, i + 1);
}

// Must run before the other sections that loop over kinds, as it sets KindCount and proves it to
// be within 1..15. The tables have 16 entries, so the loops from 1 to KindCount stay inside them.
void ReadKinds(TLevelReader& r, TLevelFile& f)
{
    f.KindCount = WholeOf<uint8_t>(r, "KindCount");
    // Checked before the first per-kind loop, which would otherwise write past the tables. The
    // cursor has already moved on, hence the fixed line number for the error.
    if (f.KindCount < 1 || f.KindCount > MaxKinds)
        r.Fail(KindCountLine, "KindCount", 0, std::to_string(f.KindCount) + " is outside 1..15");
    const int n = f.KindCount;
    for (int k = 1; k <= n; ++k)
        f.ShapeNumber[k] = WholeOf<uint8_t>(r, "ShapeNumber", k);
    r.Skip();
    for (int k = 1; k <= n; ++k)
        f.KindMass[k] = r.Number("KindMass", k);
    r.Skip();
    for (int k = 1; k <= n; ++k)
        f.KindPoints[k] = WholeOf<int8_t>(r, "KindPoints", k);
    for (int k = 1; k <= n; ++k)
        f.KindTiltBonus[k] = WholeOf<int8_t>(r, "KindTiltBonus", k);
    // Position of the row count itself, so the row of shape s lies at table + s. With the count at
    // 60, shape 3 reads position 63.
    const int64_t table = r.Position();
    f.SymmetryRows = WholeOf<uint16_t>(r, "SymmetryRows");
    // Each kind takes the row of its shape; only those rows are converted.
    for (int k = 1; k <= n; ++k)
        f.KindSymmetry[k] = static_cast<uint8_t>(r.WholeAt(table + f.ShapeNumber[k], "KindSymmetry", k, 0, 255));
    // Passes the count line, all the rows and the free line after them. With the count at 60 and
    // 10 rows, the rows are 61 to 70, the free line is 71 and reading goes on at 72.
    r.Seek(table + f.SymmetryRows + 2);
}

// Starts directly on a value, since ReadKinds has already passed the free line in front.
void ReadLook(TLevelReader& r, TLevelFile& f)
{
    f.MeshTheme = r.Text("MeshTheme");
    f.DecorationSet = r.Text("DecorationSet");
    f.TextureTheme = r.Text("TextureTheme");
    f.SoundSet = r.Text("SoundSet");
    f.MusicName = r.Text("MusicName");
    ReadFloats(r, f.SkySpin.data(), 3, "SkySpin");
    ReadFloats(r, f.SkyAngle.data(), 3, "SkyAngle");
    r.Skip();
    f.LevelGravity = r.Number("LevelGravity");
    r.Skip();
    f.SwayAmplitude = r.Number("SwayAmplitude");
    f.SwayRateX = WholeOf<int32_t>(r, "SwayRateX");
    f.SwayRateY = WholeOf<int32_t>(r, "SwayRateY");
    r.Skip();
    for (int i = 0; i < 3; ++i)
        f.EnvColour[i] = WholeOf<uint8_t>(r, "EnvColour", i + 1);
    r.Skip();
    // The colours are stored kind by kind as red, green, blue triples, unlike the masses and
    // points, which are one whole run per table.
    for (int k = 1; k <= f.KindCount; ++k) {
        f.KindColourR[k] = WholeOf<uint8_t>(r, "KindColourR", k);
        f.KindColourG[k] = WholeOf<uint8_t>(r, "KindColourG", k);
        f.KindColourB[k] = WholeOf<uint8_t>(r, "KindColourB", k);
    }
    r.Skip();
}

void ReadRules(TLevelReader& r, TLevelFile& f)
{
    f.CalmSpeed = r.Number("CalmSpeed");
    r.Skip();
    f.GoalHeight = r.Number("GoalHeight");
    f.GoalLeft = r.Number("GoalLeft");
    f.GoalRight = r.Number("GoalRight");
    f.LimitHeight = r.Number("LimitHeight");
    f.LimitLeft = r.Number("LimitLeft");
    f.LimitRight = r.Number("LimitRight");
    r.Skip();
    f.UnusedD9 = WholeOf<uint8_t>(r, "UnusedD9");
    r.Skip();
    ReadFloats(r, f.LightPos.data(), 3, "LightPos");
    f.LightSpin = r.Number("LightSpin");
    // Text that does not convert counts as off here, while FailTextsByReason below raises an error
    // for the same text.
    f.EnvMapOn = r.BoolOr("EnvMapOn", false);
    f.DistortionParam = WholeOf<uint8_t>(r, "DistortionParam");
    f.DistortionScale = r.Number("DistortionScale");
    const int64_t at = r.Position();
    const std::string sources = r.Text("DistortionSources");
    // The loop below indexes characters 0 to 3, so a shorter text has to stop here. Further
    // characters are ignored.
    if (sources.size() < 4)
        r.Fail(at, "DistortionSources", 0, rtl::QuotedValue(sources) + " has fewer than four characters");
    // Only the character 1 switches an entry on; 1010 gives on, off, on, off, and any other
    // character means off.
    for (int i = 0; i < 4; ++i)
        f.DistortionSources[i] = sources[i] == '1';
    r.Skip();
    f.NextStoneSpeed = r.Number("NextStoneSpeed");
    f.NextStoneWait = WholeOf<int16_t>(r, "NextStoneWait");
    f.StoneStyle = r.Text("StoneStyle");
    f.StoneCount = WholeOf<int16_t>(r, "StoneCount");
    r.Skip();
    f.TowerBuilder = r.BoolOr("TowerBuilder", false);
    f.DistortionCameraZ = r.Number("DistortionCameraZ");
    f.FailTextsByReason = r.Bool("FailTextsByReason");
    r.Skip();
    for (int k = 1; k <= f.KindCount; ++k)
        f.KindQueueAngle[k] = WholeOf<int8_t>(r, "KindQueueAngle", k);
    r.Skip();
}

void ReadScene(TLevelReader& r, TLevelFile& f)
{
    f.BaseMass = r.Number("BaseMass");
    f.PreviewNumber = WholeOf<uint8_t>(r, "PreviewNumber");
    f.ShadowAlpha = WholeOf<uint8_t>(r, "ShadowAlpha");
    r.Skip();
    f.FogStart = r.Number("FogStart");
    f.FogEnd = r.Number("FogEnd");
    // Read with an explicit range instead of WholeOf<int32_t>, so a value above 2147483647 is
    // refused and not taken as a negative bit pattern.
    f.FogColour = static_cast<int32_t>(r.Whole("FogColour", 0, 0, INT32_MAX));
    f.SkyBox = r.Text("SkyBox");
    f.BackPicture = r.Text("BackPicture");
    r.Skip();
    // Falls back to true, the opposite of EnvMapOn and TowerBuilder: swapping stays allowed unless
    // the line converts to false.
    f.SwapAllowed = r.BoolOr("SwapAllowed", true);
    f.OverviewDistance = WholeOf<int32_t>(r, "OverviewDistance");
    f.StartPoints = WholeOf<int16_t>(r, "StartPoints");
    r.Skip();
    ReadFloats(r, f.LightSecond.data(), 3, "LightSecond");
    ReadFloats(r, f.LightMain.data(), 3, "LightMain");
    ReadFloats(r, f.LightDiffuse.data(), 3, "LightDiffuse");
    ReadFloats(r, f.LightAmbient.data(), 3, "LightAmbient");
    r.Skip();
}

// Depends on KindCount from ReadKinds and TowerBuilder from ReadRules, so it has to run after
// both. Entries are appended, which needs an f whose Sequence is still empty.
void ReadSequence(TLevelReader& r, TLevelFile& f)
{
    const int64_t at = r.Position();
    const int count = WholeOf<uint8_t>(r, "SequenceLength");
    bool marked = false;
    for (int i = 1; i <= count; ++i) {
        const int64_t line = r.Position();
        const auto v = WholeOf<int8_t>(r, "StoneSequence", i);
        // The size of an entry is the kind and its sign only a mark. With 4 kinds, -4 passes while
        // 5 and 0 are refused. std::abs works on an int here, so -128 becomes 128 and is refused
        // too.
        if (v == 0 || std::abs(v) > f.KindCount)
            r.Fail(line, "StoneSequence", i,
                   std::to_string(v) + " is not a kind of the level (1.." + std::to_string(f.KindCount) + ")");
        marked = marked || v < 0;
        f.Sequence.push_back(v);
    }
    // An empty sequence has no mark either, so it also fails for a tower-builder level. The error
    // names the count line, as no single entry is to blame.
    if (f.TowerBuilder && !marked)
        r.Fail(at, "SequenceLength", 0, "a tower-builder sequence needs a negative entry to repeat");
    r.Skip();
}

void ReadMessages(TLevelReader& r, TLevelFile& f)
{
    f.OutlineOn = r.Bool("OutlineOn");
    r.Skip();
    static const char* const names[3] = {"IntroCount", "SuccessCount", "FailureCount"};
    // Three blocks of the same form: a count, that many texts, one free line. A count of 0 is
    // allowed and leaves the block empty.
    for (int b = 0; b < 3; ++b) {
        const int count = WholeOf<uint8_t>(r, names[b]);
        for (int i = 1; i <= count; ++i)
            f.Messages[b].push_back(r.Text("MessageLines", i));
        r.Skip();
    }
}

void ReadHud(TLevelReader& r, TLevelFile& f)
{
    for (int i = 0; i < 3; ++i)
        f.OutlineColour[i] = WholeOf<uint8_t>(r, "OutlineColour", i + 1);
    for (int i = 0; i < 4; ++i)
        f.HudColours[i] = WholeOf<int32_t>(r, "HudColours", i + 1);
    r.Skip();
    f.UnusedI8 = r.Bool("UnusedI8");
    f.Mirror = r.Bool("Mirror");
    f.MouseMulX = WholeOf<int8_t>(r, "MouseMulX");
    f.MouseMulY = WholeOf<int8_t>(r, "MouseMulY");
    r.Skip();
}

void ReadDecorations(TLevelReader& r, TLevelFile& f)
{
    const int64_t at = r.Position();
    f.DecorationLines = static_cast<int32_t>(r.Whole("DecorationLines", 0, 0, INT32_MAX));
    // Converts at most three lines, whatever the count says. The remaining ones are passed over by
    // the Seek below, so their content cannot cause an error.
    for (int d = 1; d <= std::min(f.DecorationLines, MaxDecorations); ++d) {
        const int64_t line = r.Position();
        const std::string text = r.Text("Decorations", d);
        try {
            f.Decorations.push_back(ParseDecorationLine(text));
        } catch (const rtl::EConvertError& e) {
            // ParseDecorationLine knows only the field within its text, so its message is wrapped
            // here with the file, the line and the decoration's number.
            r.Fail(line, "Decorations", d, e.what());
        }
    }
    // With the count at 200 and 5 lines, the lines are 201 to 205 and this goes to 206, the free
    // line that Skip consumes. Skip also exposes a count that runs past the end of the file.
    r.Seek(at + f.DecorationLines + 1);
    r.Skip();
}

void ReadTarget(TLevelReader& r, TLevelFile& f)
{
    for (int i = 0; i < 3; ++i)
        f.RecordOffset[i] = WholeOf<int8_t>(r, "RecordOffset", i + 1);
    f.NoRepeat = r.Bool("NoRepeat");
    f.RequiredStones = WholeOf<uint8_t>(r, "RequiredStones");
    r.Skip();
    f.TargetTexture = r.Text("TargetTexture");
    // Negative components are accepted and lose their sign, so -200 is stored as 200. The limit of
    // 255 either way makes the result fit a byte.
    for (int i = 0; i < 3; ++i)
        f.TargetColour[i] = static_cast<uint8_t>(std::abs(r.Whole("TargetColour", i + 1, -255, 255)));
    f.TargetTinted = r.Bool("TargetTinted");
    f.ShowSilhouette = r.Bool("ShowSilhouette");
    f.TargetTextured = r.Bool("TargetTextured");
    f.SilhouetteOwnLight = r.Bool("SilhouetteOwnLight");
    f.StoneTexture = r.Text("StoneTexture");
    f.FlatTargetHulls = r.Bool("FlatTargetHulls");
    f.TargetHullShapes = r.Bool("TargetHullShapes");
    r.Skip();
    f.TargetOwnLight = r.Bool("TargetOwnLight");
    f.SilhouetteStrict = r.Bool("SilhouetteStrict");
    f.ShowRecordTower = r.Bool("ShowRecordTower");
    f.CoverageClears = r.Bool("CoverageClears");
    f.UnusedP22 = WholeOf<uint16_t>(r, "UnusedP22");
    f.TargetAlpha = WholeOf<uint8_t>(r, "TargetAlpha");
    r.Skip();
}

void ReadCamera(TLevelReader& r, TLevelFile& f, bool solved)
{
    f.EnvMapTexture = r.Text("EnvMapTexture");
    f.ShuffleSwaps = WholeOf<uint8_t>(r, "ShuffleSwaps");
    f.SilhouetteZ = r.Number("SilhouetteZ");
    const int64_t at = r.Position();
    f.QueueLength = WholeOf<uint8_t>(r, "QueueLength");
    if (f.QueueLength < 1 || f.QueueLength > MaxQueueLength)
        r.Fail(at, "QueueLength", 0, std::to_string(f.QueueLength) + " is outside 1..13");
    f.SkyBoxName = r.Text("SkyBoxName");
    // The line still occupies its place in a solved level, so the cursor must step over it.
    // BigHint then keeps its default 0, and writing such a level back puts 0 on that line.
    if (solved)
        r.Seek(r.Position() + 1);
    else
        f.BigHint = WholeOf<int8_t>(r, "BigHint");
    // The range is that of a signed byte with its sign turned: -128..127 becomes -127..128. The
    // top value needs the 16-bit field.
    f.TutorialStart = static_cast<int16_t>(r.Whole("TutorialStart", 0, -127, 128));
    f.BaseName = r.Text("BaseName");
    r.Skip();
    // The file holds parameter 7 ahead of parameter 6. WriteCamera has the same table, and the two
    // must stay equal or these values change places on a round trip.
    static const int order[8] = {1, 2, 3, 4, 5, 7, 6, 8};
    for (int i : order)
        f.WobbleParams[i] = r.Number("WobbleParams", i);
    f.WobbleStones = r.Bool("WobbleStones");
    f.WobbleTarget = r.Bool("WobbleTarget");
    f.CameraDistance = r.Number("CameraDistance");
    f.CameraHeight = r.Number("CameraHeight");
    f.PulseSpeed = WholeOf<uint16_t>(r, "PulseSpeed");
}

} // namespace

TDecorationLine ParseDecorationLine(const std::string& line)
{
    TDecorationLine out;
    // Lets fields 1 to 4 share one conversion; entry n - 1 belongs to field n.
    int32_t* numbers[4] = {&out.SpeedBase, &out.SpeedRange, &out.PauseBase, &out.PauseRange};
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ';')
            continue;
        const std::string field = line.substr(start, i - start);
        start = i + 1;
        // Counted before converting, so the error gives the field's number from 1. Fields beyond
        // the fifth are counted as well but never converted: 10;5;0;3;1;9; gives FieldCount 6 and
        // drops the 9.
        const int n = ++out.FieldCount;
        try {
            if (n <= 4)
                *numbers[n - 1] = rtl::StrToInt(field);
            else if (n == 5)
                out.CastsShadow = rtl::StrToBool(field);
        } catch (const rtl::EConvertError&) {
            throw rtl::EConvertError("field " + std::to_string(n) + " " + rtl::QuotedValue(field)
                                     + " does not convert");
        }
    }
    return out;
}

// Writes as many fields as FieldCount says, so a short line stays short: a count of 2 with 10 and
// 5 gives 10;5; and nothing more. Fields after the fifth were not kept and come out as 0, which
// parses back to an equal value.
std::string DecorationLineText(const TDecorationLine& d)
{
    const int32_t numbers[4] = {d.SpeedBase, d.SpeedRange, d.PauseBase, d.PauseRange};
    std::string s;
    for (int n = 1; n <= d.FieldCount; ++n) {
        if (n <= 4)
            s += std::to_string(numbers[n - 1]);
        else
            s += n == 5 && d.CastsShadow ? "1" : "0";
        s += ';';
    }
    return s;
}

// The level number is written without padding and keeps its sign: level -5 of set A gives
// LEVELS\A\-5.LVL.
std::string LevelFileName(const std::string& setName, int level)
{
    return "LEVELS\\" + setName + "\\" + std::to_string(level) + ".LVL";
}

// The sections are in file order and cannot be rearranged, since each one starts where the cursor
// was left by the one before. Lines after the last value of ReadCamera are not looked at.
TLevelFile ReadLevelFile(const rtl::TStringList& lines, bool solved)
{
    TLevelFile f;
    TLevelReader r(lines);
    r.Skip();
    // All three titles share one field name without a subscript, so an error tells them apart by
    // its line number.
    for (auto& title : f.Titles)
        title = r.Text("LevelTitle");
    for (int i = 0; i < 12; ++i)
        f.MaterialParams[i] = r.Number("MaterialParams", i + 1);
    r.Skip();
    ReadKinds(r, f);
    ReadLook(r, f);
    ReadRules(r, f);
    ReadScene(r, f);
    ReadSequence(r, f);
    ReadMessages(r, f);
    ReadHud(r, f);
    ReadDecorations(r, f);
    ReadTarget(r, f);
    ReadCamera(r, f, solved);
    return f;
}

namespace {

// Collects the lines in call order and checks nothing, so ranges are up to the caller. Each Label
// must stand where the reader passes a free line; one more or one less shifts every value after
// it.
class TLevelWriter {
public:
    void Label(const char* text) { lines_.push_back(std::string("-- ") + text); }
    void Text(const std::string& s) { lines_.push_back(s); }
    void Whole(int64_t v) { lines_.push_back(std::to_string(v)); }
    void Number(float v) { lines_.push_back(rtl::FloatToStr(v)); }
    void Bool(bool v) { lines_.push_back(v ? "1" : "0"); }
    template <typename T>
    void Wholes(const T* v, int count)
    {
        for (int i = 0; i < count; ++i)
            Whole(v[i]);
    }
    void Numbers(const float* v, int count)
    {
        for (int i = 0; i < count; ++i)
            Number(v[i]);
    }
    // Moves the list out, so it is meant as the last call on a writer.
    std::vector<std::string> Take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

// Rebuilds one table row from the per-kind values. Kinds of the same shape were read from the same
// row, so the first match is enough. A shape that no kind uses gives 0, because ReadKinds did not
// keep its row.
uint8_t SymmetryOfShape(const TLevelFile& f, int shape)
{
    for (int k = 1; k <= f.KindCount; ++k)
        if (f.ShapeNumber[k] == shape)
            return f.KindSymmetry[k];
    return 0;
}

void WriteKinds(TLevelWriter& w, const TLevelFile& f)
{
    const int n = f.KindCount;
    w.Label("kinds");
    w.Whole(n);
    // Starts at entry 1, as entry 0 is unused, and needs KindCount to be within the 15 kinds of
    // the tables.
    w.Wholes(&f.ShapeNumber[1], n);
    w.Label("masses");
    w.Numbers(&f.KindMass[1], n);
    w.Label("points and tilt bonus");
    w.Wholes(&f.KindPoints[1], n);
    w.Wholes(&f.KindTiltBonus[1], n);
    w.Whole(f.SymmetryRows);
    // The full number of rows is written even if few are used, because the reader finds later
    // values by SymmetryRows. With 3 rows and one kind of shape 2 and symmetry 7, the rows are 0,
    // 7, 0.
    for (int s = 1; s <= f.SymmetryRows; ++s)
        w.Whole(SymmetryOfShape(f, s));
    w.Label("themes");
}

void WriteLook(TLevelWriter& w, const TLevelFile& f)
{
    w.Text(f.MeshTheme);
    w.Text(f.DecorationSet);
    w.Text(f.TextureTheme);
    w.Text(f.SoundSet);
    w.Text(f.MusicName);
    w.Numbers(f.SkySpin.data(), 3);
    w.Numbers(f.SkyAngle.data(), 3);
    w.Label("gravity");
    w.Number(f.LevelGravity);
    w.Label("sway");
    w.Number(f.SwayAmplitude);
    w.Whole(f.SwayRateX);
    w.Whole(f.SwayRateY);
    w.Label("scene colour");
    w.Wholes(f.EnvColour.data(), 3);
    w.Label("kind colours");
    for (int k = 1; k <= f.KindCount; ++k) {
        w.Whole(f.KindColourR[k]);
        w.Whole(f.KindColourG[k]);
        w.Whole(f.KindColourB[k]);
    }
    w.Label("rules");
}

void WriteRules(TLevelWriter& w, const TLevelFile& f)
{
    w.Number(f.CalmSpeed);
    w.Label("goals and limits");
    w.Number(f.GoalHeight);
    w.Number(f.GoalLeft);
    w.Number(f.GoalRight);
    w.Number(f.LimitHeight);
    w.Number(f.LimitLeft);
    w.Number(f.LimitRight);
    w.Label("-");
    w.Whole(f.UnusedD9);
    w.Label("light");
    w.Numbers(f.LightPos.data(), 3);
    w.Number(f.LightSpin);
    w.Bool(f.EnvMapOn);
    w.Whole(f.DistortionParam);
    w.Number(f.DistortionScale);
    // Four characters on a single line, not four lines, which is the form ReadRules takes apart.
    std::string sources;
    for (bool on : f.DistortionSources)
        sources += on ? '1' : '0';
    w.Text(sources);
    w.Label("next stone");
    w.Number(f.NextStoneSpeed);
    w.Whole(f.NextStoneWait);
    w.Text(f.StoneStyle);
    w.Whole(f.StoneCount);
    w.Label("mode");
    w.Bool(f.TowerBuilder);
    w.Number(f.DistortionCameraZ);
    w.Bool(f.FailTextsByReason);
    w.Label("queue angles");
    w.Wholes(&f.KindQueueAngle[1], f.KindCount);
    w.Label("scene");
}

void WriteScene(TLevelWriter& w, const TLevelFile& f)
{
    w.Number(f.BaseMass);
    w.Whole(f.PreviewNumber);
    w.Whole(f.ShadowAlpha);
    w.Label("fog");
    w.Number(f.FogStart);
    w.Number(f.FogEnd);
    w.Whole(f.FogColour);
    w.Text(f.SkyBox);
    w.Text(f.BackPicture);
    w.Label("play");
    w.Bool(f.SwapAllowed);
    w.Whole(f.OverviewDistance);
    w.Whole(f.StartPoints);
    w.Label("scene light");
    w.Numbers(f.LightSecond.data(), 3);
    w.Numbers(f.LightMain.data(), 3);
    w.Numbers(f.LightDiffuse.data(), 3);
    w.Numbers(f.LightAmbient.data(), 3);
    w.Label("sequence");
    // ReadSequence reads this count as a byte, so a sequence of more than 255 entries would be
    // refused when read back.
    w.Whole(static_cast<int64_t>(f.Sequence.size()));
    for (int8_t v : f.Sequence)
        w.Whole(v);
    w.Label("outline");
}

// Covers what ReadMessages, ReadHud and ReadDecorations read. The label in front of each message
// block is the free line that ReadMessages skips before its count.
void WriteMessages(TLevelWriter& w, const TLevelFile& f)
{
    w.Bool(f.OutlineOn);
    static const char* const labels[3] = {"intro", "success", "failure"};
    for (int b = 0; b < 3; ++b) {
        w.Label(labels[b]);
        w.Whole(static_cast<int64_t>(f.Messages[b].size()));
        for (const std::string& line : f.Messages[b])
            w.Text(line);
    }
    w.Label("on-screen colours");
    w.Wholes(f.OutlineColour.data(), 3);
    w.Wholes(f.HudColours.data(), 4);
    w.Label("mirror and mouse");
    w.Bool(f.UnusedI8);
    w.Bool(f.Mirror);
    w.Whole(f.MouseMulX);
    w.Whole(f.MouseMulY);
    w.Label("decorations");
    w.Whole(f.DecorationLines);
    // DecorationLines, not the size of Decorations, sets how many lines are written, so code that
    // edits the list has to keep the two in step. With a count of 5 and 3 parsed entries, two
    // blank lines follow to keep later positions right.
    for (int d = 1; d <= f.DecorationLines; ++d)
        w.Text(d <= static_cast<int>(f.Decorations.size()) ? DecorationLineText(f.Decorations[d - 1]) : "");
    w.Label("record and target tower");
}

void WriteTarget(TLevelWriter& w, const TLevelFile& f)
{
    w.Wholes(f.RecordOffset.data(), 3);
    w.Bool(f.NoRepeat);
    w.Whole(f.RequiredStones);
    w.Label("target");
    w.Text(f.TargetTexture);
    w.Wholes(f.TargetColour.data(), 3);
    w.Bool(f.TargetTinted);
    w.Bool(f.ShowSilhouette);
    w.Bool(f.TargetTextured);
    w.Bool(f.SilhouetteOwnLight);
    w.Text(f.StoneTexture);
    w.Bool(f.FlatTargetHulls);
    w.Bool(f.TargetHullShapes);
    w.Label("-");
    w.Bool(f.TargetOwnLight);
    w.Bool(f.SilhouetteStrict);
    w.Bool(f.ShowRecordTower);
    w.Bool(f.CoverageClears);
    w.Whole(f.UnusedP22);
    w.Whole(f.TargetAlpha);
    w.Label("look and camera");
}

// Ends on PulseSpeed without a closing label, just as ReadCamera ends without a Skip.
void WriteCamera(TLevelWriter& w, const TLevelFile& f)
{
    w.Text(f.EnvMapTexture);
    w.Whole(f.ShuffleSwaps);
    w.Number(f.SilhouetteZ);
    w.Whole(f.QueueLength);
    w.Text(f.SkyBoxName);
    w.Whole(f.BigHint);
    w.Whole(f.TutorialStart);
    w.Text(f.BaseName);
    w.Label("wobble");
    static const int order[8] = {1, 2, 3, 4, 5, 7, 6, 8};
    for (int i : order)
        w.Number(f.WobbleParams[i]);
    w.Bool(f.WobbleStones);
    w.Bool(f.WobbleTarget);
    w.Number(f.CameraDistance);
    w.Number(f.CameraHeight);
    w.Whole(f.PulseSpeed);
}

} // namespace

// Takes the sections in the order of ReadLevelFile; WriteKinds begins with the label that stands
// for the free line after MaterialParams.
std::vector<std::string> WriteLevelFile(const TLevelFile& f)
{
    TLevelWriter w;
    w.Label("STACKVALE LEVEL");
    for (const std::string& title : f.Titles)
        w.Text(title);
    w.Numbers(f.MaterialParams.data(), 12);
    WriteKinds(w, f);
    WriteLook(w, f);
    WriteRules(w, f);
    WriteScene(w, f);
    WriteMessages(w, f);
    WriteTarget(w, f);
    WriteCamera(w, f);
    return w.Take();
}
