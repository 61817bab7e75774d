// The hover hints: up to three lines of explanation for the hovered line of
// the current page, in English and German.
#include <vector>

#include "frontend/u_MenuText.h"
#include "game/u_GameState.h"
#include "ui/u_Variables.h"

namespace {

// One hint text: the page and line it explains and the hint line it goes to
// (3, the bottom one, unless the text needs more than one line). Texts that
// name the game carry "@" where GameTitle goes.
struct THintText {
    // Compared with MenuPage, while line is compared with the number HoveredLineNow returns. The
    // pair need not be unique, as one menu line can have several entries.
    uint8_t page;
    uint8_t line;
    // Index into Hint.Text. DrawHint draws entries 1 to 3, so any other value would never show.
    uint8_t hintLine;
    // Both texts may use only characters that TMenu::GlyphIndex knows: digits, capitals and a few
    // signs. DrawText skips anything else without leaving a gap, so a lower-case word would
    // vanish.
    const char* english;
    const char* german;
};

const std::vector<THintText> HintTexts = {
    {PageMain, MainLine::Start, 3, "START @", "@ STARTEN"},
    {PageMain, MainLine::LevelPlayer, 2, "CHOOSE LEVEL, VIEW HIGH SCORES", "LEVEL AUSWÄHLEN, REKORDE ANZEIGEN"},
    {PageMain, MainLine::Setup, 3, "SETUP GRAPHICS AND SOUND", "GRAFIK UND SOUND EINSTELLEN"},
    {PageMain, MainLine::HowToPlay, 3, "SHOWS THE MANUAL", "ANLEITUNG ANZEIGEN"},
    {PageMain, MainLine::Exit, 3, "QUIT @ AND RETURN TO THE DESKTOP", "@ VERLASSEN UND ZURÜCK ZUM DESKTOP"},
    {PageMain, MainLine::PreviousLevel, 3, "LOAD PREVIOUS LEVEL", "VORHERIGEN LEVEL LADEN"},
    {PageMain, MainLine::NextLevel, 3, "LOAD NEXT LEVEL", "NÄCHSTEN LEVEL LADEN"},
    {PageSetup, SetupLine::Back, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {PageSetup, SetupLine::Screen, 3, "CHANGE SCREEN RESOLUTION", "BILDSCHIRMAUFLÖSUNG ÄNDERN"},
    {PageSetup, SetupLine::AntiAliasing, 1, "CHANGE THE ANTI ALIASING QUALITY", "ANTI-ALIASING QUALITÄT EINSTELLEN."},
    {PageSetup, SetupLine::AntiAliasing, 2, "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
     "JE HÖHER DER WERT, DESTO BESSER WERDEN DIE KANTEN GEGLÄTTET,"},
    {PageSetup, SetupLine::AntiAliasing, 3, "BUT THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!",
     "ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!"},
    {PageSetup, SetupLine::Shadows, 3, "ENABLE / DISABLE OBJECT SHADOW", "OBJEKT-SCHATTEN EIN- / AUSSCHALTEN"},
    {PageSetup, SetupLine::Sound, 3, "TURN SOUNDEFFECTS ON / OFF", "SOUNDEFFEKTE EIN- / AUSSCHALTEN"},
    {PageSetup, SetupLine::Music, 3, "CHOOSE BACKGROUND MUSIC", "HINTERGRUNDMUSIK AUSWÄHLEN"},
    {PageSetup, SetupLine::MusicVolume, 3, "SET VOLUME OF BACKGROUND MUSIC",
     "LAUTSTÄRKE DER HINTERGRUNDMUSIK EINSTELLEN"},
    {PageSetup, SetupLine::Language, 3, "CHANGE LANGUAGE", "SPRACHE ÄNDERN"},
    {PageSetup, SetupLine::PlainLook, 1, "IF ENABLED YOU WILL ONLY SEE A BLUE BACKGROUND AND THE",
     "FALLS AKTIVIERT, BESCHRÄNKT SICH DIE GRAFIK AUF EINEN BLÄULICHEN"},
    {PageSetup, SetupLine::PlainLook, 2, "DEFAULT STONES LIKE IN THE TUTORIALS WITHOUT ANIMATIONS",
     "HINTERGRUND UND DEN VOREINGESTELLTEN STEINEN WIE IM TUTORIAL."},
    {PageSetup, SetupLine::PlainLook, 3, "OR DIFFERENT THEMES. USE THIS SETTINGS ONLY ON SLOW PCS.",
     "VERWENDEN SIE DIESEN MODUS NUR AUF LANGSAMEN PCS."},
    {PageInfoMenu, InfoMenuLine::Back, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {PageInfoMenu, InfoMenuLine::ProgramInfo, 3, "INFOS ABOUT THE PROGRAM (E.G. VERSION)",
     "INFOS ÜBER PROGRAMMVERSION ETC."},
    {PageInfoMenu, InfoMenuLine::Manual, 3, "A SHORT EXPLANATION OF THE RULES AND GAME MODES",
     "EINE KURZE ERKLÄRUNG DER REGELN UND SPIELMODI"},
    {PageInfoMenu, InfoMenuLine::Credits, 3, "THE TEAM WHICH HAS CREATED @", "DAS TEAM, DAS @ ERSCHAFFEN HAT"},
    {PageInfoMenu, InfoMenuLine::HiScores, 3, "HISCORE OF THE BEST PLAYERS", "REKORDE DER BESTEN SPIELER"},
    {PageLevel, LevelLine::Back, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {PageLevel, LevelLine::NextLevel, 3, "LOAD NEXT LEVEL", "NÄCHSTEN LEVEL LADEN"},
    {PageLevel, LevelLine::PreviousLevel, 3, "LOAD PREVIOUS LEVEL", "VORHERIGEN LEVEL LADEN"},
    {PageLevel, LevelLine::Start, 3, "START @", "@ STARTEN"},
    {PageLevel, LevelLine::LevelSet, 3, "CHANGE LEVELSET (CLICK TO LOAD A NEW SET OF LEVELS)", "NEUES LEVELSET LADEN"},
    {PageLevel, LevelLine::Player, 3, "CLICK AND ENTER NAME OF PLAYER", "KLICKEN UND SPIELERNAME EINGEBEN"},
    {PageSetSolved, SetSolvedLine::Back, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {PageSetSolved, SetSolvedLine::LevelSet, 3, "CLICK TO CHANGE LEVELSET", "KLICKEN, UM LEVELSET ZU WECHSELN"},
};

// The text in the current language with the game's title in place of "@";
// languages other than English and German have no hint texts.
std::string HintIn(const char* english, const char* german)
{
    std::string result = InLanguage(english, german);
    // Only the first "@" is replaced, which is enough because no text holds more than one. The
    // font has a glyph for "@", so one left in place would be drawn as it is.
    const size_t at = result.find('@');
    if (at != std::string::npos)
        result.replace(at, 1, GameTitle);
    return result;
}

// The line the hover pass has just marked (the highest one marked).
int HoveredLineNow()
{
    // Searching downwards settles the case of several marked lines: with 3 and 7 marked, the
    // result is 7.
    for (int i = MaxLines; i >= 1; --i)
        if (Lines[i].Hovered)
            return i;
    return 0;
}

} // namespace

void TMenuText::UpdateHints()
{
    const int line = HoveredLineNow();
    for (const THintText& h : HintTexts)
        if (h.page == MenuPage && h.line == line)
            Hint.Text[h.hintLine] = HintIn(h.english, h.german);
    if (MenuPage == PageMain && line == MainLine::LevelPlayer)
        Hint.Text[3] = LevelSetNames.Count() > 1
                           ? HintIn("CHANGE LEVELSETS & PLAYERS NAME", "LEVELSETS WECHSELN & SPIELERNAME ÄNDERN")
                           : HintIn("AND CHANGE PLAYERS NAME", "UND SPIELERNAME ÄNDERN");
    // The main menu's CREDITS opens the info menu.
    if (MenuPage == PageMain && line == MainLine::Credits) {
        Hint.Text[2] = HintIn("INFOS ABOUT THE PROGRAM, HOW TO PLAY,", "PROGRAMMINFOS, ANLEITUNG,");
        Hint.Text[3] = HintIn("CREDITS AND THE BEST PLAYERS", "DANKSAGUNG UND EHRENHALLE");
    }
    // The info pages (the high scores too): back to the page they were opened
    // from, and turning the pages.
    if (IsInfoPage(MenuPage)) {
        if (line == InfoLine::Back)
            Hint.Text[3] = InfoReturnPage == PageInfoMenu ? HintIn("BACK TO INFO MENU", "ZURÜCK ZUM INFOMENÜ")
                                                          : HintIn("BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ");
        else if (line == InfoLine::PreviousPage)
            Hint.Text[3] = HintIn("PREVIOUS PAGE", "VORHERIGE SEITE");
        else if (line == InfoLine::NextPage)
            Hint.Text[3] = HintIn("NEXT PAGE", "NÄCHSTE SEITE");
    }
    MenuKit->LayoutHint("1-2,2-2,3-2,");
}
