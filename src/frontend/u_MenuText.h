#pragma once
// The menu texts: the pages of the menus in English and German (their
// captions, the fields the layout strings leave, the layout strings), the
// display texts of the settings, what a click on a line does, and the
// background picture of each page.
#include <cstdint>
#include <string>

#include "framework/qv_engine.h"
#include "frontend/u_MenuText_lines.h"
#include "ui/u_Language.h"
#include "ui/u_MenuKit.h"

// The manual has four pages (InfoPageNumber 0 to 3).
constexpr uint8_t ManualLastPage = 3;

// Items of GetValueText.
constexpr uint8_t ValueScreen = 0;
constexpr uint8_t ValueShadows = 1;
constexpr uint8_t ValueSound = 10;
constexpr uint8_t ValueMusic = 11;
constexpr uint8_t ValueAntiAliasing = 15;
constexpr uint8_t ValueLanguage = 30;
constexpr uint8_t ValueLanguageLines = 98;
constexpr uint8_t ValueInfoLines = 101;

class TMenuText : public TMenuPages {
public:
    // Builds page MenuPage. Reset: the page is entered anew (the hint box
    // starts empty and the hints are filled), else the same page is rebuilt
    // after an option changed.
    void BuildMenu(bool Reset) override;
    // The display text of a setting; for ValueLanguageLines the language
    // lines of the language page.
    void GetValueText(uint8_t Item, std::string& Text);
    // What a click on line Item of page MenuPage does beyond stepping its
    // option and following its link.
    void DoItemAction(uint8_t Item) override;
    // The background picture of the page just built and its transition.
    void ShowMenuBackground();
    // The hover hints of the page's lines: the texts of the hovered line in
    // the hint box.
    void UpdateHints() override;

private:
    // The info pages: the frame (back and page lines) and the text
    // lines of the current page of the info file (GetValueText item 101).
    void BuildInfoPage();
    void GetInfoLines();
};

// Text lines an info page shows: 13 on page PageManual (the manual, and the
// credits opened from the main menu), 8 on the others.
constexpr int InfoLinesLargePage = 13;
constexpr int InfoLinesSmallPage = 8;
int InfoLinesPerPage();

// The info file of InfoPageId (PageProgramInfo, PageManual, PageCredits,
// PageHiScores) for a language: INFOS\<NAME><language>.TXT, else
// INFOS\<NAME>.TXT; empty when neither exists.
std::string InfoFilePath(uint8_t id, uint8_t language);

extern TMenuText* MenuText;

// The display mode chosen on the setup page (ResolutionList at
// ResolutionIndex) is a full-screen one.
bool ChosenModeIsFullScreen();

// The player-name keys of the level-and-player page (the engine's key-down
// callback while the name is being edited).
void EditPlayerName(uint16_t Key, TShiftState Shift);

// Set when Escape ended the name typing; the menu frame then does not take
// that press as the key that leaves the page.
extern bool EscapeTakenByName;
