// The texts of a level's screen: the head-up lines of a try, the level
// messages in the message box, and the hint page (game state 25). They are
// lines of the menu-line model (Lines 1 to 12), laid out with layout strings.
#include <algorithm>
#include <cstdio>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_input.h"
#include "framework/u_surface.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"
#include "platform/rtl/text1252.h"
#include "ui/u_Cursor.h"
#include "ui/u_Language.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

// Filled by LoadPelkConfig and read whenever the box or its text is placed; its values are design
// units, scaled by ScaleX and ScaleY at the point of use.
TPelkLayout PelkLayout;
TQVTexture BigHintTexture;
std::array<std::string, 4> MessageParts;
// Either 0 or 1, as SplitMessageLine sets it. It indexes the two-entry tables LineX, Bubbles,
// BubbleX and BubbleY.
uint8_t MessageLayout = 0;
// 1 to 3 for a message with text, 0 for one without, in which case the box gets a deadline that
// has already passed.
uint8_t MessageLineCount = 0;

namespace {

// Goal and limit values between -0.5 and 0.5 set none.
constexpr float NoGoal = 0.5f;
// The box fades in and out at this many alpha steps a second.
constexpr float BoxFadeRate = 700;
// Before the first drop the box stays up this long after a message shows.
constexpr uint32_t MessageShowTime = 5000;
// The texts of a message line are at most this long.
constexpr size_t MessagePartLength = 255;
// A HUD row's y is written with three digits: more stones in the queue than
// this would push lines 3 and 4 below the screen (and out of the format).
constexpr int MostQueueRows = 13;
// The hint page picture, in design units.
constexpr float HintX = 250, HintY = 100, HintWidth = 300, HintHeight = 350;
constexpr uint8_t Unscramble = 1;
constexpr int32_t OneMipLevel = 1;

void LayoutX(const std::string& layout)
{
    if (MenuKit)
        MenuKit->LayoutLinesX(layout);
}

void LayoutY(const std::string& layout)
{
    if (MenuKit)
        MenuKit->LayoutLinesY(layout);
}

void LineProperties(const std::string& layout)
{
    if (MenuKit)
        MenuKit->SetLineProperties(layout);
}

// A layout token of line `line` at design y `y`, the y in three digits.
std::string RowToken(int line, int y)
{
    char token[16];
    std::snprintf(token, sizeof token, "%d%03d,", line, std::clamp(y, 0, 999));
    return token;
}

// The order matters: ShowLevelMessage sets the line properties, which reset the colour, so the
// colour follows it. It also clears MessageState, so a due message is shown once.
void ShowDueMessage(uint8_t block, uint32_t colour)
{
    MainGame->ShowLevelMessage(block);
    for (int line = 7; line <= 9; ++line)
        Lines[line].FixedColour = colour;
    MainGame->LayoutMessageLines();
    LayoutX("7-20,8-20,9-20,");
}

// The head-up label of a tutorial level: its title after "TUTORIAL: ", or
// the title alone when it says that itself.
std::string TutorialLabel(const std::string& title)
{
    const std::string word = "TUTORIAL";
    // "TUTORIAL 2" stays as it is, while "FIRST STEPS" becomes "TUTORIAL: FIRST STEPS". A title
    // shorter than the word simply compares unequal.
    return title.compare(0, word.size(), word) == 0 ? title : word + ": " + title;
}

uint32_t WhiteWithAlpha(float alpha)
{
    // The clamp keeps the alpha within its byte at the top of the colour; 128 gives 0x80FFFFFF.
    return static_cast<uint32_t>(std::clamp(rtl::Round(alpha), 0, 255)) << 24 | 0xFFFFFF;
}

} // namespace

uint8_t MissingFailReason()
{
    const TLevelData& d = LevelData;
    // Heights are judged rounded, as the goal test judges them.
    const int height = RoundHalfEven(TowerHeight);
    // Later tests override earlier ones, so their order is the priority: missed goals are weakest,
    // then the lack of stones, then broken limits. A tower that is too low and also past the right
    // limit reports FailLimitRight.
    TFailReason reason = FailNotGiven;
    if (d.GoalLeft < -NoGoal && TowerLeft > d.GoalLeft)
        reason = FailGoalLeft;
    if (d.GoalRight > NoGoal && TowerRight < d.GoalRight)
        reason = FailGoalRight;
    // The goal has to be exceeded: a rounded height of 20 with a goal of 20 still counts as
    // missed.
    if (d.GoalHeight > NoGoal && !(height > d.GoalHeight))
        reason = FailGoalHeight;
    if (KindAt(PlacedCount + 1) == 0)
        reason = d.TargetMode && d.SilhouetteMode ? FailBrokeRule : FailNoStonesLeft;
    if (d.LimitLeft < -NoGoal && TowerLeft < d.LimitLeft)
        reason = FailLimitLeft;
    if (d.LimitRight > NoGoal && TowerRight > d.LimitRight)
        reason = FailLimitRight;
    if (d.LimitHeight > NoGoal && height > d.LimitHeight)
        reason = FailLimitHeight;
    // FailNotGiven is not returned, because ShowLevelMessage reads that value as "reason still to
    // be found".
    return reason == FailNotGiven ? FailOther : reason;
}

// Splits "text;text;text;layout". "ONE;TWO;;0" gives two texts, line count 2 and layout 0. A text
// counts only if a semicolon follows it, so in "ONE;TWO" the second one is dropped.
TMessageLine SplitMessageLine(const std::string& line)
{
    TMessageLine m;
    m.Layout = !line.empty() && line.back() == '1' ? 1 : 0;
    size_t start = 0;
    for (int part = 1; part <= 3; ++part) {
        const size_t end = line.find(';', start);
        if (end == std::string::npos)
            break;
        // An overlong text is cut, but the search goes on after its semicolon, so the cut-off rest
        // does not slip into the next part.
        m.Parts[part] = line.substr(start, std::min(end - start, MessagePartLength));
        start = end + 1;
    }
    // A line without ";" has three empty texts: a box without text.
    if (!m.Parts[1].empty() && m.Parts[2].empty() && m.Parts[3].empty())
        m.LineCount = 1;
    else if (!m.Parts[1].empty() && !m.Parts[2].empty() && m.Parts[3].empty())
        m.LineCount = 2;
    else
        m.LineCount = 3;
    return m;
}

void TMainGame::ShowLevelMessage(uint8_t Block)
{
    const int languages = std::max<int>(LanguageCount, 1);
    // MessageLines holds the blocks one after another, each split into equal runs per language.
    // With counts 6 and 4, two languages and Language 1, block 2 has 2 lines per language and
    // starts at 2 * 1 + 6 = 8, so the choice falls on index 8 or 9.
    const int per = MessageCounts[Block] / languages;
    int base = per * Language;
    for (int b = 1; b < Block; ++b)
        base += MessageCounts[b];
    int choice = 0;
    if (Block == 1 && Tutorial.Active) {
        choice = Tutorial.MessageIndex;
    } else if (Block == 3 && !LevelFailTexts) {
        // The reason is itself the offset within the block, so it must be settled before it is
        // used as the choice.
        if (FailReason == FailNotGiven)
            FailReason = MissingFailReason();
        choice = FailReason;
    } else {
        choice = rtl::Random(per);
    }
    // A line the level does not have shows no message (the level load
    // checks the tutorial's choices; a level may give fewer failure lines).
    const int index = base + choice;
    // The substitute " ;;;0" splits into one text of a single blank, which the test at the end of
    // this method turns into a message without lines. A block with no lines ends here too, since
    // no choice is below 0.
    const std::string line = choice < per && index < MessageLines.Count() ? MessageLines[index] : std::string(" ;;;0");
    const TMessageLine m = SplitMessageLine(line);
    MessageParts = m.Parts;
    MessageLayout = m.Layout;
    MessageLineCount = m.LineCount;
    for (int k = 1; k <= 3; ++k)
        Lines[6 + k].Caption = MessageParts[k];
    if (MessageLineCount == 1)
        LineProperties("073-A0000,");
    else if (MessageLineCount == 2)
        LineProperties("073-A0000,083-A0000,");
    else
        LineProperties("073-A0000,083-A0000,093-A0000,");
    MessageState = 0;
    // 999 asks for a waiting time that grows with the text. A raw line of 40 characters,
    // semicolons and layout digit included, with 2 texts gives 40 * 80 + 2 * 200 = 3600. This has
    // to come before the line count may be set to 0 below.
    if (Tutorial.WaitCode == 999)
        Tutorial.WaitCode = static_cast<int32_t>(line.size()) * 80 + MessageLineCount * 200;
    // A text of fewer than two characters counts as no message. The deadline one tick back lets
    // DrawMessageBox fade the box out at once.
    if (MessageLineCount == 1 && MessageParts[1].size() < 2) {
        MessageLineCount = 0;
        MessageDeadline = FrameTick - 1;
    }
}

void TMainGame::ShowRecordNotSaved()
{
    // A language without the program's texts is told in English.
    const char* english = "THE RECORD COULD;NOT BE SAVED.;;0";
    // Both language versions fill exactly two parts, which matches the two lines named in the
    // properties below and the two-line branch of LayoutMessageLines.
    const TMessageLine m =
        SplitMessageLine(HasOwnTexts() ? InLanguage(english, "DER REKORD KONNTE;NICHT GESPEICHERT WERDEN.;;0")
                                       : text1252::FromUtf8(english));
    MessageParts = m.Parts;
    MessageLayout = m.Layout;
    MessageLineCount = m.LineCount;
    for (int k = 1; k <= 3; ++k)
        Lines[6 + k].Caption = MessageParts[k];
    LineProperties("073-A0000,083-A0000,");
    MessageState = 0;
    // The colour after the line properties, which reset it. Shown at once,
    // also when the box only fades in (the fade to the menu draws it so).
    for (int line = 7; line <= 9; ++line) {
        Lines[line].FixedColour = HudColours[4];
        Lines[line].Anim = 255;
    }
    LayoutMessageLines();
    LayoutX("7-20,8-20,9-20,");
}

// Centres the text on the three design rows. With rows at 100, 120 and 140, three lines use them
// as they are, two lines go halfway between at 110 and 130, and a single line takes the middle row
// at 120.
void TMainGame::LayoutMessageLines()
{
    const TPelkLayout& p = PelkLayout;
    const int g = MessageLayout;
    if (MessageLineCount == 3) {
        for (int k = 1; k <= 3; ++k) {
            Lines[6 + k].XOffset = p.LineX[g][k];
            Lines[6 + k].Y = rtl::Round(p.LineY[k] * ScaleY);
        }
    } else if (MessageLineCount == 2) {
        for (int k = 1; k <= 2; ++k) {
            Lines[6 + k].XOffset = p.LineX[g][k];
            Lines[6 + k].Y = rtl::Round((p.LineY[k] + (p.LineY[k + 1] - p.LineY[k]) / 2) * ScaleY);
        }
    } else {
        Lines[7].XOffset = p.LineX[g][1];
        Lines[7].Y = rtl::Round(p.LineY[2] * ScaleY);
    }
}

TPelkLayout ReadPelkConfig(const std::string& fileName)
{
    rtl::TStringList list;
    Encrypt->LoadStrings(fileName, Unscramble, list, static_cast<int32_t>(TextFileKey), true);
    list.FileName = fileName;
    // The bounds passed are those of the target type, so a value within them survives the cast
    // unchanged; the same goes for i16.
    const auto u16 = [&](int line, const char* field) {
        return static_cast<uint16_t>(rtl::IntAtInRange(list, line, field, 0, 65535));
    };
    const auto i16 = [&](int line, const char* field) {
        return static_cast<int16_t>(rtl::IntAtInRange(list, line, field, -32768, 32767));
    };
    // A rectangle takes four consecutive lines in the member order of RECT: left, top, right,
    // bottom.
    const auto rect = [&](int line, const char* field) {
        return RECT{u16(line, field), u16(line + 1, field), u16(line + 2, field), u16(line + 3, field)};
    };
    TPelkLayout p;
    p.X = u16(1, "PelkX");
    p.Y = u16(2, "PelkY");
    for (int f = 0; f < 4; ++f)
        p.Frames[f] = rect(4 + 4 * f, "PelkFrames");
    for (int g = 0; g < 2; ++g)
        for (int k = 1; k <= 3; ++k)
            p.LineX[g][k] = i16(20 + 3 * g + k, "MessageLineX");
    for (int k = 1; k <= 3; ++k)
        p.LineY[k] = i16(27 + k, "MessageLineY");
    for (int g = 0; g < 2; ++g) {
        p.Bubbles[g] = rect(32 + 4 * g, "BubbleRects");
        p.BubbleX[g] = u16(41 + 2 * g, "BubbleX");
        p.BubbleY[g] = u16(42 + 2 * g, "BubbleY");
    }
    return p;
}

void TMainGame::LoadPelkConfig(const std::string& FileName)
{
    // The global layout is replaced after the whole file has been read, not field by field.
    PelkLayout = ReadPelkConfig(FileName);
}

void TMainGame::DrawMessageBox()
{
    const float step = BoxFadeRate * (Engine ? Engine->ElapsedTime : 0.0f);
    // In a tutorial this step offsets the fade-out step further down, so a box that is fully shown
    // stays within one step of 255 instead of vanishing while the try runs.
    if (Tutorial.Active)
        MessageAlpha = std::min(MessageAlpha + step, 255.0f);
    else if (IntroPending)
        MessageDeadline = MessageLineCount > 0 ? FrameTick + MessageShowTime : FrameTick - 1;
    const bool running = FinishCode == FinishRunning && !Solved;
    // During a try the box goes at its deadline or with the first placed stone, whichever comes
    // first. Once the try is solved or over it fades in and stays.
    if (running && (FrameTick >= MessageDeadline || PlacedCount > 0)) {
        MessageAlpha -= step;
        if (MessageAlpha < 0) {
            MessageAlpha = 0;
            // The captions go once the fade is complete, so no text is left on the screen without
            // its box.
            for (int line = 7; line <= 9; ++line)
                Lines[line].Caption.clear();
            LayoutX("7-20,8-20,9-20,");
        }
    } else {
        MessageAlpha = std::min(MessageAlpha + step, 255.0f);
    }
    if (MessageAlpha <= 0.0001f || !Engine || !Engine->Sprites)
        return;
    const TPelkLayout& p = PelkLayout;
    const uint32_t colour = WhiteWithAlpha(MessageAlpha);
    // Solved takes precedence over any finish code: 1 for solved, 2 for a try that ended
    // otherwise, 0 while it runs.
    const int frame = Solved ? 1 : FinishCode != FinishRunning ? 2 : 0;
    Engine->Sprites->DrawRectRotated(Pixel(p.X * ScaleX), Pixel(p.Y * ScaleY), ScaleX, ScaleY, p.Frames[frame],
                                     PelkTexture, 0, 0, 0, true, colour);
    // The single blank is the tutorial's message without text: the figure is still drawn, the
    // speech bubble is not.
    if (Tutorial.Active && Lines[7].Caption == " ")
        return;
    const int g = MessageLayout;
    Engine->Sprites->DrawRectRotated(Pixel(p.BubbleX[g] * ScaleX), Pixel(p.BubbleY[g] * ScaleY), ScaleX, ScaleY,
                                     p.Bubbles[g], PelkTexture, 0, 0, 0, true, colour);
}

void TMainGame::UpdateHudText(bool Pre)
{
    const int level = LevelData.CurLevel;
    if (Pre && HasOwnTexts()) {
        const bool silhouette = LevelData.TargetMode && LevelData.SilhouetteMode;
        const int queue = std::clamp<int>(QueueLength, 0, MostQueueRows);
        Lines[1].Caption = InLanguage("PREVIEW:", "VORSCHAU:");
        Lines[2].Caption =
            silhouette ? std::string() : InLanguage("RECORD: ", "REKORD: ") + rtl::IntToStr(RecordPoints[level]);
        for (int line : {3, 4, 5, 7})
            Lines[line].Caption.clear();
        Lines[6].Caption = level < 1 ? TutorialLabel(LevelData.LevelTitle) : "LEVEL " + rtl::IntToStr(level);
        for (int line : {1, 2, 3, 4, 6})
            Lines[line].XOffset = 6;
        for (int line : {1, 2, 3, 6})
            Lines[line].Spacing = -3;
        for (int line : {7, 8, 9})
            Lines[line].Spacing = -5;
        Lines[4].Spacing = Language == 0 ? -3 : -4;
        Lines[5].Spacing = Language == 0 ? -4 : -3;
        LayoutX("1A30,2A30,3A30,4A30,5-30,6A30,");
        LayoutY("1012," + RowToken(2, 68 * queue + 32) + RowToken(3, 68 * queue + 62) + RowToken(4, 68 * queue + 92)
                + (Language == 0 ? "5550,6570," : "5540,6570,"));
        LineProperties("013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,");
        for (int line = 1; line <= 6; ++line)
            Lines[line].FixedColour = HudColours[1];
        if (Tutorial.Active) {
            Lines[10].Caption = InLanguage("<RETURN> - NEXT SENTENCE", "<RETURN> - NÄCHSTER SATZ");
            Lines[11].Caption = InLanguage("HOLD <RETURN> - WAIT", "<RETURN> HALTEN - WARTEN");
            Lines[12].Caption = InLanguage("<BACKSPACE> - PREVIOUS SENTENCE.", "<BACKSPACE> - VORHERIGER SATZ");
            for (int line = 10; line <= 12; ++line) {
                Lines[line].XOffset = 0;
                Lines[line].Spacing = -4;
            }
            LayoutX("10b20,11b20,12b20,");
            LayoutY("10010,11025,12040,");
            LineProperties("103-A0000,113-A0000,123-A0000,");
            // The colour last: the line properties reset it to the style's.
            for (int line = 10; line <= 12; ++line)
                Lines[line].FixedColour = HudColours[1];
        }
    } else if (!Pre && HasOwnTexts()) {
        if (LevelData.StoneCount < 0) {
            // A negative StoneCount gives the number of stones with its sign turned: -10 with 3
            // placed leaves 7.
            const int left = -LevelData.StoneCount - PlacedCount;
            if (LevelData.RequiredStones > 0)
                Lines[1].Caption = LevelData.RequiredStones - PlacedCount >= 1
                                       ? InLanguage("STONES TO USE: ", "ZU VERWENDENDE STEINE: ") + rtl::IntToStr(left)
                                       : InLanguage("PREVIEW:", "VORSCHAU:");
            else
                Lines[1].Caption = left >= 1
                                       ? InLanguage("REMAINING STONES: ", "VERBLEIBENDE STEINE: ") + rtl::IntToStr(left)
                                       : InLanguage("PREVIEW:", "VORSCHAU:");
            LayoutX("1A30,");
        }
        if (!LevelData.TargetMode) {
            const int height = RoundHalfEven(TowerHeight);
            Lines[3].Caption = InLanguage("POINTS: ", "PUNKTE: ") + rtl::IntToStr(TryPoints());
            Lines[4].Caption = InLanguage("HEIGHT: ", "HÖHE: ") + rtl::IntToStr(height);
            LayoutX("3A30,4A30,");
        }
        // The line appears after half a second of stability and is written while no end time is
        // set; ClearHudCountdown removes it.
        if (StableTime >= 0.5f && EndTimer == 0) {
            const std::string seconds = rtl::IntToStr(CountdownSeconds());
            Lines[5].Caption = Language == 0 ? "TOWER MUST BE STABLE FOR " + seconds + " SEC."
                                             : InLanguage("", "TURM MUSS STABIL SEIN FÜR ") + seconds + " SEK.";
            LayoutX("5-30,");
            // Both languages place the line at the same design x, scaled.
            Lines[5].X = rtl::Round((Language == 0 ? 212 : 195) * ScaleX);
        }
    }
    // The order decides which text wins when several apply: the end of the try, then the solution,
    // then the opening message. Outside tutorials the last one needs a tower without placed
    // stones.
    if (FinishCode != FinishRunning && MessageState == 255)
        ShowDueMessage(3, HudColours[4]);
    else if (Solved && MessageState == 255)
        ShowDueMessage(2, HudColours[3]);
    else if ((PlacedCount == 0 || Tutorial.Active) && MessageState == 255)
        ShowDueMessage(1, HudColours[2]);
    // The text takes the box's alpha, so both fade together.
    if (MessageAlpha > 0.001f)
        for (int line = 7; line <= 9; ++line)
            Lines[line].Anim = MessageAlpha;
}

void TMainGame::ClearHudCountdown()
{
    Lines[5].Caption.clear();
    LayoutX("5-30,");
}

void TMainGame::LoadBigHint()
{
    // A page in the level set's own folder takes precedence over the one in INFOS. If neither
    // exists, BigHint becomes -1, which StateBigHint reads as a request to return to play.
    const std::string n = rtl::IntToStr(LevelData.BigHint);
    std::string text = "LEVELS\\" + LevelSetName() + "\\BIGHINTS\\" + n + ".TXT";
    if (!rtl::FileExists(text))
        text = "INFOS\\BIGHINTS\\" + n + ".TXT";
    if (!rtl::FileExists(text)) {
        LevelData.BigHint = -1;
        return;
    }
    LevelData.WaitButtonsUp = true;
    // Keeps the trailing backslash, so the picture is looked for beside whichever text file was
    // found.
    const std::string folder = text.substr(0, text.rfind('\\') + 1);
    // The page is read once per file and language, not on every frame.
    static std::string loaded;
    static rtl::TStringList page;
    // The language is part of the key because the picture may differ by language; a change of
    // language alone therefore loads the page again.
    const std::string key = text + "|" + rtl::IntToStr(Language);
    if (key != loaded) {
        Encrypt->LoadStrings(text, Unscramble, page, static_cast<int32_t>(TextFileKey), true);
        // With hint 7 and language 1 the name tried first is "7-1.K4G", then the common "7.K4G".
        std::string picture = folder + n + "-" + rtl::IntToStr(Language) + ".K4G";
        if (!rtl::FileExists(picture))
            picture = folder + n + ".K4G";
        // A page without a picture shows its text alone.
        BigHintTexture = TQVTexture();
        if (rtl::FileExists(picture))
            LoadTexture(picture, 0, OneMipLevel, BigHintTexture, Unscramble, static_cast<int32_t>(DataFileKey), true);
        loaded = key;
    }
    for (int k = 1; k <= 4; ++k) {
        // The page holds four lines per language in a row, so language 1 reads indexes 4 to 7.
        // Lines the file lacks become empty captions.
        const int index = (k - 1) + Language * 4;
        Lines[k].XOffset = 0;
        Lines[k].Spacing = -4;
        Lines[k].Caption = index < page.Count() ? page[index] : std::string();
    }
    // Limits the menu lines to the page's four; StateBigHint sets the count for play again when
    // the page closes.
    LineCount = 4;
    LayoutX("1-20,2-20,3-20,4-20,");
    LayoutY("1348,2365,3382,4420,");
    LineProperties("013-A0000,023-A0000,033-A0000,043-A0000,");
}

void TMainGame::StateBigHint()
{
    BeginStateFrame(false);
    if (LevelData.BigHint > 0)
        LoadBigHint();
    RenderLevelScene(DistortionOn, FinishCode == FinishRunning, false);
    if (CanDraw()) {
        BeginSprites();
        if (BigHintTexture.Texture)
            Engine->Sprites->DrawScaled(
                Pixel(HintX * ScaleX), Pixel(HintY * ScaleY), static_cast<float>(rtl::Round(HintWidth * ScaleX)),
                static_cast<float>(rtl::Round(HintHeight * ScaleY)), BigHintTexture, false, 0xFFFFFFFF);
        if (MenuKit)
            MenuKit->DrawLines();
        if (Cursor)
            Cursor->Draw(MouseState.HotX, MouseState.HotY, ScaleX, MouseState.CursorColour);
        EndSprites();
    }
    if (Engine && Engine->Input)
        Engine->Input->Update();
    // A negative BigHint closes the page in the same call in which LoadBigHint found no file,
    // without waiting for a click.
    if (ButtonDown(0) || ButtonDown(1) || LevelData.BigHint < 0) {
        LevelData.WaitButtonsUp = true;
        LevelData.BigHint = 0;
        GameState = GameStatePlay;
        MessageDeadline = MessageLineCount > 0 ? FrameTick + MessageShowTime : FrameTick - 1;
        // Ends the hold in UpdateActiveStone, so a stone that has not yet appeared can fade in
        // even if the tower still moves.
        LevelData.NextStoneDeadline = 0;
        // The tutorial's key hints stay in lines 10 to 12.
        LineCount = Tutorial.Active ? 12 : 9;
        // Marks the message as due before UpdateHudText runs, so that call both rebuilds the lines
        // the hint page used and shows the message again.
        MessageState = 255;
        UpdateHudText(true);
    }
}
