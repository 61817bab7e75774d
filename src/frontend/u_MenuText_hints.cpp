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
    uint8_t page;
    uint8_t line;
    uint8_t hintLine;
    const char* english;
    const char* german;
};

const std::vector<THintText> HintTexts = {
    {1, 1, 3, "START @", "@ STARTEN"},
    {1, 2, 2, "CHOOSE LEVEL, VIEW HIGH SCORES", "LEVEL AUSWÄHLEN, REKORDE ANZEIGEN"},
    {1, 3, 3, "SETUP GRAPHICS AND SOUND", "GRAFIK UND SOUND EINSTELLEN"},
    {1, 4, 3, "SHOWS THE MANUAL", "ANLEITUNG ANZEIGEN"},
    {1, 5, 3, "QUIT @ AND EXIT TO WINDOWS", "@ VERLASSEN UND ZURÜCK ZU WINDOWS"},
    {1, 12, 3, "LOAD PREVIOUS LEVEL", "VORHERIGEN LEVEL LADEN"},
    {1, 13, 3, "LOAD NEXT LEVEL", "NÄCHSTEN LEVEL LADEN"},
    {2, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {2, 2, 3, "CHANGE SCREEN RESOLUTION", "BILDSCHIRMAUFLÖSUNG ÄNDERN"},
    {2, 3, 1, "CHANGE THE ANTI ALIASING QUALITY", "ANTI-ALIASING QUALITÄT EINSTELLEN."},
    {2, 3, 2, "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
     "JE HÖHER DER WERT, DESTO BESSER WERDEN DIE KANTEN GEGLÄTTET,"},
    {2, 3, 3, "BUT THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!",
     "ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!"},
    {2, 4, 3, "ENABLE / DISABLE OBJECT SHADOW", "OBJEKT-SCHATTEN EIN- / AUSSCHALTEN"},
    {2, 6, 3, "TURN SOUNDEFFECTS ON / OFF", "SOUNDEFFEKTE EIN- / AUSSCHALTEN"},
    {2, 7, 3, "CHOOSE BACKGROUND MUSIC", "HINTERGRUNDMUSIK AUSWÄHLEN"},
    {2, 8, 3, "SET VOLUME OF BACKGROUND MUSIC", "LAUTSTÄRKE DER HINTERGRUNDMUSIK EINSTELLEN"},
    {2, 9, 3, "CHANGE LANGUAGE", "SPRACHE ÄNDERN"},
    {2, 10, 1, "IF ENABLED YOU WILL ONLY SEE A BLUE BACKGROUND AND THE",
     "FALLS AKTIVIERT, BESCHRÄNKT SICH DIE GRAFIK AUF EINEN BLÄULICHEN"},
    {2, 10, 2, "DEFAULT STONES LIKE IN THE TUTORIALS WITHOUT ANIMATIONS",
     "HINTERGRUND UND DEN VOREINGESTELLTEN STEINEN WIE IM TUTORIAL."},
    {2, 10, 3, "OR DIFFERENT THEMES. USE THIS SETTINGS ONLY ON SLOW PCS.",
     "VERWENDEN SIE DIESEN MODUS NUR AUF LANGSAMEN PCS."},
    {3, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {3, 2, 3, "INFOS ABOUT THE PROGRAM (E.G. VERSION)", "INFOS ÜBER PROGRAMMVERSION ETC."},
    {3, 3, 3, "A SHORT EXPLANATION OF THE RULES AND GAME MODES", "EINE KURZE ERKLÄRUNG DER REGELN UND SPIELMODI"},
    {3, 4, 3, "THE TEAM WHICH HAS CREATED @", "DAS TEAM, DAS @ ERSCHAFFEN HAT"},
    {3, 5, 3, "HISCORE OF THE BEST PLAYERS", "HISCORE DER BESTEN SPIELER"},
    {4, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {4, 2, 3, "LOAD NEXT LEVEL", "NÄCHSTEN LEVEL LADEN"},
    {4, 3, 3, "LOAD PREVIOUS LEVEL", "VORHERIGEN LEVEL LADEN"},
    {4, 5, 3, "START @", "@ STARTEN"},
    {4, 10, 3, "CHANGE LEVELSET (CLICK TO LOAD A NEW SET OF LEVELS)", "NEUES LEVELSET LADEN"},
    {4, 11, 3, "CLICK AND ENTER NAME OF PLAYER", "KLICKEN UND SPIELERNAME EINGEBEN"},
    {10, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {10, 3, 3, "PREVIOUS PAGE", "VORHERIGE SEITE"},
    {10, 4, 3, "NEXT PAGE", "NÄCHSTE SEITE"},
    {11, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {11, 3, 3, "PREVIOUS PAGE", "VORHERIGE SEITE"},
    {11, 4, 3, "NEXT PAGE", "NÄCHSTE SEITE"},
    {12, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {12, 3, 3, "PREVIOUS PAGE", "VORHERIGE SEITE"},
    {12, 4, 3, "NEXT PAGE", "NÄCHSTE SEITE"},
    {90, 1, 3, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ"},
    {90, 5, 3, "CLICK TO CHANGE LEVELSET", "KLICKEN, UM LEVELSET ZU WECHSELN"},
};

// The text in the current language with the game's title in place of "@";
// languages other than English and German have no hint texts.
std::string HintIn(const char* english, const char* german)
{
    std::string result = InLanguage(english, german);
    const size_t at = result.find('@');
    if (at != std::string::npos)
        result.replace(at, 1, GameTitle);
    return result;
}

// The line the hover pass has just marked (the highest one marked).
int HoveredLineNow()
{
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
    if (MenuPage == PageMain && line == 2)
        Hint.Text[3] = LevelSetNames.Count() > 1
                           ? HintIn("CHANGE LEVELSETS & PLAYERS NAME", "LEVELSETS WECHSELN & SPIELERNAME ÄNDERN")
                           : HintIn("AND CHANGE PLAYERS NAME", "UND SPIELERNAME ÄNDERN");
    if (MenuPage == PageMain && line == 6) {
        if (Language == 1) {
            Hint.Text[2] = HintIn("", "AUFLISTUNG DERJENIGEN,");
            Hint.Text[3] = HintIn("", "DIE AN DEM SPIEL MITGEWIRKT HABEN");
        } else {
            Hint.Text[3] = HintIn("CREDITS FOR PEOPLE WHO WORKED ON THE GAME", "");
        }
    }
    MenuKit->LayoutHint("1-2,2-2,3-2,");
}
