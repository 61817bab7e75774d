// The tutorial of a level: one page per line of its .TUT file. A page
// chooses the intro line the message box shows, sets the goals and limits
// relative to the current tower, allows moving or turning the stone, and
// waits for its end: a time, a key, a tilt, a touch of the tower or a drop.
#include "framework/qv_engine.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// Goal and limit values between -0.5 and 0.5 set none.
constexpr float NoGoal = 0.5f;
constexpr int PageFields = 9;
constexpr int MostSeparators = 15;
// Page numbers are signed bytes.
constexpr int MostPages = 127;

// Wait codes.
constexpr int32_t WaitTilt = 0;
constexpr int32_t WaitTab = -9;
constexpr int32_t WaitSpace = -32;
constexpr int32_t WaitTouch = -256;
constexpr int32_t WaitDrop = -257;

// Control values.
constexpr int32_t MoveOnly = 1;
constexpr int32_t TurnOnly = 2;

constexpr int KeyReturn = 28;
constexpr int KeyBackspace = 14;
// A new page sounds like a swap of the stones.
constexpr int PageSound = GameSound::Swap;

const char* const FieldNames[PageFields] = {"message index", "wait code",   "left goal",    "right goal", "height goal",
                                            "left limit",    "right limit", "height limit", "control"};

bool PageEnded()
{
    const int32_t code = Tutorial.WaitCode;
    if (code >= 1)
        return FrameTick - Tutorial.PageStart > static_cast<uint32_t>(code);
    switch (code) {
    case WaitTilt:
        return StoneTilted;
    case WaitTab:
        return KeyDown(GameKey::Tab);
    case WaitSpace:
        return KeyDown(GameKey::Space);
    case WaitTouch:
        // The touch drops the stone in the same frame, and freeing it clears
        // the event's hit: a stone dropped by its touch since the page began
        // is that touch (one dropped by SPACE is none).
        return (StoneContactEvent && StoneContactEvent->GetHit())
               || (PlacedCount > Tutorial.LastPlaced && TouchDropped);
    case WaitDrop:
        return PlacedCount > Tutorial.LastPlaced;
    default:
        return false;
    }
}

} // namespace

TTutorialPage ParseTutorialPage(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end = line.find(';'); end != std::string::npos; end = line.find(';', start)) {
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() > MostSeparators)
        throw rtl::EConvertError("more than " + std::to_string(MostSeparators) + " \";\"");
    if (fields.size() < PageFields)
        throw rtl::EConvertError("the " + std::string(FieldNames[fields.size()])
                                 + " is missing (nine values, each "
                                   "ended by \";\")");
    std::array<int32_t, PageFields> v{};
    for (int i = 0; i < PageFields; ++i) {
        try {
            v[i] = rtl::StrToInt(fields[i]);
        } catch (const rtl::EConvertError&) {
            throw rtl::EConvertError("the " + std::string(FieldNames[i]) + " " + rtl::QuotedValue(fields[i])
                                     + " is not a whole number");
        }
    }
    TTutorialPage page;
    page.Message = v[0];
    page.Wait = v[1];
    for (int i = 0; i < 6; ++i)
        page.Goals[i] = static_cast<float>(v[2 + i]);
    page.Control = v[8];
    return page;
}

void CheckTutorialPages(const rtl::TStringList& pages, const std::string& fileName, int introLines)
{
    if (pages.Count() > MostPages)
        throw rtl::EConvertError(fileName + ": " + std::to_string(pages.Count()) + " pages, at most "
                                 + std::to_string(MostPages));
    for (int i = 0; i < pages.Count(); ++i) {
        const std::string where = fileName + ", line " + std::to_string(i + 1) + ": ";
        TTutorialPage page;
        try {
            page = ParseTutorialPage(pages[i]);
        } catch (const rtl::EConvertError& e) {
            throw rtl::EConvertError(where + e.what());
        }
        if (page.Message < 0 || page.Message >= introLines)
            throw rtl::EConvertError(where + "message index " + std::to_string(page.Message)
                                     + " is not one of the level's " + std::to_string(introLines) + " intro lines");
    }
}

void TMainGame::ParseTutorialStep(uint8_t Page)
{
    if (Page >= Tutorial.Lines.Count()) {
        MessageState = 1;
        Tutorial.Active = false;
        return;
    }
    // The level load has checked every page.
    const TTutorialPage page = ParseTutorialPage(Tutorial.Lines[Page]);
    Tutorial.MessageIndex = static_cast<uint8_t>(page.Message);
    Tutorial.WaitCode = page.Wait;
    std::array<float, 6> g = page.Goals;
    // Left values beyond the tower's left edge, right ones beyond its right
    // edge, heights above its height.
    for (int i : {0, 3})
        if (g[i] < -NoGoal)
            g[i] += TowerLeft;
    for (int i : {1, 4})
        if (g[i] > NoGoal)
            g[i] += TowerRight;
    for (int i : {2, 5})
        if (g[i] > NoGoal)
            g[i] += TowerHeight;
    LevelData.GoalLeft = g[0];
    LevelData.GoalRight = g[1];
    LevelData.GoalHeight = g[2];
    LevelData.LimitLeft = g[3];
    LevelData.LimitRight = g[4];
    LevelData.LimitHeight = g[5];
    AllowMove = page.Control != TurnOnly;
    AllowTurn = page.Control != MoveOnly;
    Tutorial.PageStart = FrameTick;
    // Drops count from the page's start, also on the first page of a try.
    Tutorial.LastPlaced = static_cast<uint8_t>(PlacedCount);
}

void TMainGame::AdvanceTutorial()
{
    if (!Tutorial.Active || FinishCode != FinishRunning || Solved)
        return;
    bool step = false;
    const bool back = KeyDown(KeyBackspace);
    if (back && !Tutorial.BackLatch && Tutorial.Page >= 2) {
        Tutorial.BackLatch = true;
        step = true;
        Tutorial.Page = static_cast<int8_t>(Tutorial.Page - 2);
        // A page without a message is passed over on the way back.
        const int returnTo = Tutorial.Page + 1;
        if (returnTo < Tutorial.Lines.Count() && !Tutorial.Lines[returnTo].empty()
            && Tutorial.Lines[returnTo][0] == '0')
            Tutorial.Page = static_cast<int8_t>(Tutorial.Page - 1);
    }
    if (KeyDown(KeyReturn)) {
        Tutorial.WaitCode = 1;
        Tutorial.PageStart = FrameTick;
    }
    Tutorial.BackLatch = back;
    if (PageEnded())
        step = true;
    if (!step)
        return;
    Tutorial.Page = static_cast<int8_t>(Tutorial.Page + 1);
    ParseTutorialStep(static_cast<uint8_t>(Tutorial.Page));
    if (!Tutorial.Active)
        return;
    ShowLevelMessage(1);
    LayoutMessageLines();
    if (MenuKit)
        MenuKit->LayoutLinesX("7-20,8-20,9-20,");
    if (!(Lines[7].Caption == " "))
        PlayGameSound(PageSound);
}
