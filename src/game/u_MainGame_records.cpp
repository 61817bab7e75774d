// The game controller's records, record and target towers and settings.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/u_Encrypt.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_LevelFile.h"
#include "game/u_MainGame.h"
#include "physics/u_pxBody.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

namespace {

// Shown for a level until its record file is read; a missing or unusable file leaves it in place.
constexpr const char* NoRecordName = "JOHN DOE";
constexpr int HighestUnlock = 200;
constexpr int LowestUnlock = 3;

// Messages pile up in RecordProblems until a load or save clears the list, so one operation can
// hand back several of them. Each also goes to stderr at once.
void Report(const std::string& message)
{
    RecordProblems.push_back(message);
    std::fprintf(stderr, "%s\n", message.c_str());
}

std::string SettingsFileName()
{
    return GameTitle + ".CFG";
}

// A scrambled text file of the game; false (with the reason reported) when it
// cannot be read.
bool LoadLines(const std::string& fileName, rtl::TStringList& lines)
{
    try {
        Encrypt->LoadStrings(fileName, 1, lines, static_cast<int32_t>(TextFileKey), true);
        return true;
    } catch (const std::exception& e) {
        Report(fileName + " cannot be read: " + e.what());
        return false;
    }
}

// Writes the file whole; a failure is reported, leaves the old file and
// answers false.
bool SaveLines(const std::string& fileName, const std::vector<std::string>& items)
{
    rtl::TStringList lines;
    for (const std::string& item : items)
        lines.Add(item);
    try {
        Encrypt->SaveStrings(fileName, 0, lines, static_cast<int32_t>(TextFileKey), true);
    } catch (const std::exception& e) {
        Report(fileName + " was not written: " + e.what());
        return false;
    }
    return true;
}

// Reads and converts a file with `read`. False when the file is missing, and
// (with a report naming the file) when it cannot be read or converted.
template <typename T, typename Read>
bool ReadFile(const std::string& fileName, Read read, T& result)
{
    // A missing file is an ordinary case, such as a level without a record, and so gives false
    // with no message.
    if (!rtl::FileExists(fileName))
        return false;
    rtl::TStringList lines;
    if (!LoadLines(fileName, lines))
        return false;
    try {
        // The assignment happens only after the conversion has returned, so a conversion that
        // throws leaves the caller's result as it was.
        result = read(lines);
        return true;
    } catch (const std::exception& e) {
        Report(fileName + " is not used: " + e.what());
        return false;
    }
}

// Compares names without regard to case, for the letters a to z alone: "Tower" equals "TOWER",
// while other bytes must match exactly. It does not depend on the locale.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The kind of the level that has the shape; 0 when none has it.
int KindOfShape(int shape)
{
    // Kinds count from 1, which leaves 0 free as the answer for no match. If two kinds share a
    // shape, the lower kind wins.
    for (int k = 1; k <= LevelData.KindCount; ++k)
        if (LevelData.ShapeNumber[k] == shape)
            return k;
    return 0;
}

// The record tower's stones must be kinds of the level.
bool RecordFitsLevel(const std::string& fileName, const TTowerFile& tower)
{
    for (size_t i = 0; i < tower.Kinds.size(); ++i) {
        if (tower.Kinds[i] > LevelData.KindCount) {
            // Stones are numbered from 1 in the message, while the vector counts from 0.
            Report(fileName + " is not used: stone " + std::to_string(i + 1) + " is of kind "
                   + std::to_string(tower.Kinds[i]) + ", the level has " + std::to_string(LevelData.KindCount)
                   + " kinds");
            return false;
        }
    }
    return true;
}

// The target's shapes become the level's kinds of those shapes; a shape the
// level has no kind of leaves the target unusable.
bool TargetToKinds(const std::string& fileName, TTowerFile& tower)
{
    // The conversion is done in place: if the level's kind 2 has shape 17, a stone stored as 17
    // becomes 2. On a failure the earlier stones are already converted, so the tower must be
    // dropped, as LoadRecordTower does.
    for (size_t i = 0; i < tower.Kinds.size(); ++i) {
        const int kind = KindOfShape(tower.Kinds[i]);
        if (kind == 0) {
            Report(fileName + " is not used: stone " + std::to_string(i + 1) + " has shape "
                   + std::to_string(tower.Kinds[i]) + ", which no kind of the level has");
            return false;
        }
        tower.Kinds[i] = static_cast<uint8_t>(kind);
    }
    return true;
}

void ApplySilhouette(const TSilhouetteFile& s)
{
    GridXLow = s.XLow;
    GridXHigh = s.XHigh;
    GridYLow = s.YLow;
    GridYHigh = s.YHigh;
    size_t n = 0;
    // The cells lie column by column, with y running fastest. For x from -1 to 0 and y from 0 to
    // 2, cell (-1, 2) is Cells[2] and cell (0, 0) is Cells[3]. With no cells the loops are
    // skipped, so nothing is read from the empty list.
    if (s.CellCount() > 0)
        for (int x = s.XLow; x <= s.XHigh; ++x)
            for (int y = s.YLow; y <= s.YHigh; ++y)
                TargetCells(x, y) = s.Cells[n++];
    // Clearing first leaves 0 in the entries past KindCount, where an earlier level may have had
    // more kinds.
    LevelData.TargetShapeNumber.fill(0);
    for (int k = 1; k <= LevelData.KindCount; ++k)
        LevelData.TargetShapeNumber[k] = LevelData.ShapeNumber[k];
}

// The tower in world space: every translation moved by the level's record
// offset, whose x turns round on a mirrored level.
void ApplyTower(const TTowerFile& tower)
{
    const float sign = LevelData.Mirror ? -1.0f : 1.0f;
    // The matrix is taken by value, so the tower read from the file stays unchanged. With an
    // offset of 2 in x, a stone at 1 goes to 3, or to -1 on a mirrored level; the stone's own x is
    // not turned round here.
    auto place = [&](D3DXMATRIX m) {
        m._41 += LevelData.RecordOffset[0] * sign;
        m._42 += LevelData.RecordOffset[1];
        m._43 += LevelData.RecordOffset[2];
        return m;
    };
    RecordTowerCount = static_cast<uint8_t>(tower.Kinds.size());
    for (size_t i = 0; i < tower.Kinds.size(); ++i) {
        // The file's stones count from 0 and the level's arrays from 1, which keeps
        // StoneMatrices[0] free for the base.
        TargetSequence[i + 1] = static_cast<int8_t>(tower.Kinds[i]);
        RecordStoneMatrices[i + 1] = place(tower.Matrices[i]);
    }
    StoneMatrices[0] = place(tower.Base);
}

// Must follow ApplyTower, which sets RecordTowerCount. A tower of 7 stones gives RequiredStones 7
// and StoneCount -7. Goals and limits of 0 are switched off, since EvaluateGoals counts them only
// beyond NoGoal; the silhouette test then decides.
void ApplyTargetRules()
{
    LevelData.RequiredStones = RecordTowerCount;
    LevelData.StoneCount = static_cast<int16_t>(-RecordTowerCount);
    LevelData.GoalLeft = LevelData.GoalRight = LevelData.GoalHeight = 0;
    LevelData.LimitLeft = LevelData.LimitRight = LevelData.LimitHeight = 0;
}

D3DXMATRIX MatrixOf(const TPXBody& body)
{
    D3DXMATRIX pose;
    body.GetMatrix(pose);
    return pose;
}

bool Finite(const D3DXMATRIX& m)
{
    // Element e is row e / 4, column e % 4, so 13 is m[3][1], the height of the body.
    for (int e = 0; e < 16; ++e)
        if (!std::isfinite(m.m[e / 4][e % 4]))
            return false;
    return true;
}

// The placed tower as a record, x and z relative to the base; false when a
// body is missing or a value is not finite (nothing could read it back).
bool TowerOfTry(TTowerFile& tower)
{
    if (!BaseBody || PlacedCount < 0 || PlacedCount > MaxTowerStones)
        return false;
    tower.Height = TowerHeight;
    // CheckLevelGoal has already stored the points of a new record here, so they are read back and
    // not counted again.
    tower.Points = RecordPoints[LevelData.CurLevel];
    tower.Name = PlayerName.substr(0, MaxTextLength);
    tower.Base = MatrixOf(*BaseBody);
    const float baseX = tower.Base._41, baseZ = tower.Base._43;
    // The base is tested before its x and z are set to zero below; afterwards a bad value there
    // would no longer show.
    bool finite = std::isfinite(TowerHeight) && Finite(tower.Base);
    for (int i = 1; i <= PlacedCount; ++i) {
        if (!StoneBodies[i] || StoneSequence[i] < 1 || StoneSequence[i] > MaxKinds)
            return false;
        tower.Kinds.push_back(static_cast<uint8_t>(StoneSequence[i]));
        D3DXMATRIX m = MatrixOf(*StoneBodies[i]);
        // A stone at x 2.0 on a base at 1.5 is stored as 0.5. Height and rotation stay as they are
        // in the world.
        m._41 -= baseX;
        m._43 -= baseZ;
        finite = finite && Finite(m);
        tower.Matrices.push_back(m);
    }
    tower.Base._41 = 0;
    tower.Base._43 = 0;
    return finite;
}

} // namespace

int16_t TMainGame::FirstLevel() const
{
    return LevelData.LowestLevel;
}

// Stops at the ends and does not wrap round. From CurLevel 0 the way up gives level 1 if the set
// has one, which LoadSettings relies on.
int16_t TMainGame::NeighbourLevel(bool up) const
{
    const int level = LevelData.CurLevel;
    if (up)
        return static_cast<int16_t>(level < LevelData.HighestLevel ? level + 1 : level);
    return static_cast<int16_t>(level > LevelData.LowestLevel ? level - 1 : level);
}

void TMainGame::ComputeUnlockedLevel()
{
    UnlockedLevel = LowestUnlock;
    // The search runs down from the top, so the highest level with points decides and gaps below
    // it do not matter. Level 10 unlocks up to 13, level 199 is held at 200, and no record at all
    // leaves 3.
    for (int level = HighestLevelNumber; level >= LowestLevelNumber; --level) {
        if (RecordPoints[level] > 0) {
            UnlockedLevel = static_cast<uint8_t>(std::clamp(level + 3, LowestUnlock, HighestUnlock));
            return;
        }
    }
}

void TMainGame::LoadRecords()
{
    // The records of a newly chosen set start from none.
    ResetLevelSetState();
    const std::string set = LevelSetName();
    for (int level = LowestLevelNumber; level <= HighestLevelNumber; ++level) {
        RecordName[level] = NoRecordName;
        // A fresh tower for each level, so that no stones of the previous file carry over.
        TTowerFile record;
        if (!ReadFile(RecordFileName(set, level), ReadRecordFile, record))
            continue;
        RecordHeight[level] = record.Height;
        RecordStones[level] = static_cast<uint8_t>(record.Kinds.size());
        RecordPoints[level] = record.Points;
        RecordName[level] = record.Name;
    }
    // Has to wait for the whole loop, since it searches the points just read.
    ComputeUnlockedLevel();
}

bool TMainGame::SaveRecord()
{
    RecordProblems.clear();
    // Cleared before anything is written, so SaveOnExit does not save the same record a second
    // time, even after a failed write.
    NewRecord = false;
    const int level = LevelData.CurLevel;
    if (level < LowestLevelNumber || level > HighestLevelNumber)
        return true;
    // The values in memory are set first and stay for this session even if the file cannot be
    // written.
    RecordHeight[level] = TowerHeight;
    RecordStones[level] = static_cast<uint8_t>(std::clamp(PlacedCount, 0, MaxTowerStones));
    RecordName[level] = PlayerName.substr(0, MaxTextLength);
    const std::string set = LevelSetName();
    const std::string name = RecordFileName(set, level);
    TTowerFile tower;
    if (!TowerOfTry(tower)) {
        Report(name + " was not written: a stone of the tower has no body, no kind or a position that is not a number");
        return false;
    }
    // A folder that cannot be created is reported, but the write is still tried, and its outcome
    // is the answer.
    if (!rtl::ForceDirectories(RecordFolderName(set)))
        Report(RecordFolderName(set) + " cannot be created");
    return SaveLines(name, WriteRecordFile(tower));
}

void TMainGame::LoadRecordTower()
{
    RecordProblems.clear();
    LevelData.RecordTowerShown = false;
    const std::string set = LevelSetName();
    const int level = LevelData.CurLevel;
    const std::string recordName = RecordFileName(set, level);
    const std::string targetName = TargetFileName(set, level);
    TTowerFile record;
    // The fit is checked only after a successful read. A file that fails either step counts as
    // absent, so a bad record does not keep a good target from being used.
    const bool hasRecord = ReadFile(recordName, ReadRecordFile, record) && RecordFitsLevel(recordName, record);
    TTargetFile target;
    const bool hasTarget = ReadFile(targetName, ReadTargetFile, target) && TargetToKinds(targetName, target.Tower);
    if (hasTarget) {
        LevelData.TargetMode = true;
        LevelData.SilhouetteMode = true;
        ApplySilhouette(target.Silhouette);
        LevelData.RecordTowerShown = hasRecord || TargetData.ShowRecordTower;
        // The player's own record takes precedence over the target's tower. A tower is applied
        // even when it is not to be shown, because the target rules take their stone count from
        // it.
        ApplyTower(hasRecord ? record : target.Tower);
        ApplyTargetRules();
    } else if (hasRecord) {
        LevelData.TargetMode = false;
        LevelData.SilhouetteMode = false;
        LevelData.RecordTowerShown = true;
        ApplyTower(record);
    }
}

void TMainGame::LoadSettings()
{
    RecordProblems.clear();
    bool setFound = false;
    std::string setName;
    // A set named in this file goes before the one in the settings. It counts once: the file is
    // deleted after being read, even if no set has that name, and then the settings choose the
    // set.
    if (ReadFile(LevelSetFileName, ReadLevelSetFile, setName)) {
        CurLevelSet = 0;
        LevelData.CurLevel = 0;
        for (int i = 0; i < LevelSetNames.Count(); ++i) {
            if (!SameName(LevelSetNames[i], setName))
                continue;
            CurLevelSet = static_cast<uint8_t>(i);
            ScanLevelFiles();
            LevelData.CurLevel = 0;
            EnterLevel(NeighbourLevel(true), true);
            setFound = true;
        }
        rtl::DeleteFile(LevelSetFileName);
    }
    TGameSettings settings;
    if (!ReadFile(SettingsFileName(), ReadGameSettings, settings))
        return;
    if (!setFound) {
        // A stored set that is gone (renamed, removed) gives the first set; a
        // stored level that is gone gives the set's first level.
        CurLevelSet = 0;
        for (int i = 0; i < LevelSetNames.Count(); ++i)
            if (SameName(LevelSetNames[i], settings.LevelSet))
                CurLevelSet = static_cast<uint8_t>(i);
        ScanLevelFiles();
        LevelData.CurLevel = 0;
        // Clamped before narrowing: a stored 70000 becomes 32767 and is caught as too high below,
        // where a plain cast would wrap it to 4464.
        int16_t level = static_cast<int16_t>(std::clamp<int32_t>(settings.Level, INT16_MIN, INT16_MAX));
        if (level > LevelData.HighestLevel)
            level = NeighbourLevel(true);
        if (!rtl::FileExists(LevelFileName(LevelSetName(), level)))
            level = FirstLevel();
        EnterLevel(level, true);
    }
    // These come from the settings in either case, also when the set was chosen by the level set
    // file.
    PlayerName = settings.PlayerName;
    PreviousPlayerName = PlayerName;
    ManualPending = settings.ManualPending;
    PlainLook = settings.PlainLook;
}

bool TMainGame::SaveSettings()
{
    RecordProblems.clear();
    TGameSettings settings;
    settings.LevelSet = LevelSetName();
    settings.Level = LevelData.CurLevel;
    settings.PlayerName = PlayerName;
    settings.ManualPending = ManualPending;
    settings.PlainLook = PlainLook;
    return SaveLines(SettingsFileName(), WriteGameSettings(settings));
}

bool TMainGame::SaveOnExit()
{
    std::vector<std::string> problems;
    bool written = true;
    if (NewRecord) {
        written = SaveRecord();
        // SaveSettings clears RecordProblems, so the record's messages are kept aside and put back
        // in front afterwards.
        problems = RecordProblems;
    }
    // SaveSettings stands first so that it runs even when the record failed; the other way round,
    // && would skip it.
    written = SaveSettings() && written;
    RecordProblems.insert(RecordProblems.begin(), problems.begin(), problems.end());
    return written;
}
