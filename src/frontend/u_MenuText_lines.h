#pragma once
// The names of the lines of each menu page (the index into Lines): the page
// builders, the actions and the hints use these names; the layout strings
// keep writing the numbers, as their grammar wants them.
//
// To add a setup option:
// 1. its variable: a program-state global of ui/u_Variables.h (declared in
//    the program group, defined with its start value and given it again in
//    ResetProgramVariables);
// 2. its line: a name in SetupLine below, and its tokens in the layout
//    strings of the setup page (BuildSetupPage, u_MenuText.cpp);
// 3. its caption: in BuildSetupPage; a display text that other pages may
//    show too goes into GetValueText with a Value item (u_MenuText.h);
// 4. its action: a case in SetupAction (u_MenuText_actions.cpp);
// 5. its hint: an entry of HintTexts (u_MenuText_hints.cpp);
// 6. its settings line: a name at the end of SettingsLine (u_Menu.h), read
//    in TMenu::ReadSettings and written in TMenu::WriteSettings
//    (u_Menu.cpp). The game's own switches (PlainLook) are kept in the
//    game's settings file instead.
// 7. its tests: its row in the page table of tests/frontend/menu_pages_test.cpp
//    and its line in the written file of tests/frontend/settings_test.cpp.
//
// The setup options so far:
//
// | line                    | display text      | settings line              |
// | ----------------------- | ----------------- | -------------------------- |
// | SetupLine::Screen       | ValueScreen       | SettingsLine::Mode         |
// | SetupLine::AntiAliasing | ValueAntiAliasing | SettingsLine::AntiAliasing |
// | SetupLine::Shadows      | ValueShadows      | SettingsLine::ShadowsOn    |
// | SetupLine::Sound        | ValueSound        | SettingsLine::SoundOn      |
// | SetupLine::Music        | ValueMusic        | SettingsLine::MusicMode    |
// | SetupLine::MusicVolume  | (its number)      | SettingsLine::MusicVolume  |
// | SetupLine::Language     | ValueLanguage     | SettingsLine::Language     |
// | SetupLine::PlainLook    | (ON / OFF)        | the game's settings file   |
#include <cstdint>

// Page 1, the main menu.
namespace MainLine {
enum : uint8_t {
    Start = 1,          // START GAME
    LevelPlayer = 2,    // LEVEL & PLAYER
    Setup = 3,          // SETUP
    HowToPlay = 4,      // HOW TO PLAY: the manual
    Exit = 5,           // EXIT: the quit question
    Credits = 6,        // CREDITS
    Level = 7,          // the level under the preview picture
    LevelSet = 8,       // its level set, with more than one set
    Version = 9,        // the program's version
    PreviousLevel = 12, // "<"
    NextLevel = 13,     // ">"
};
}

// Page 2, the setup.
namespace SetupLine {
enum : uint8_t {
    Back = 1,
    Screen = 2,       // the display mode
    AntiAliasing = 3, // the anti-aliasing level
    Shadows = 4,      // the stones' shadows on or off
    Spare = 5,        // laid out between the options, never given a caption
    Sound = 6,        // the sound effects on or off
    Music = 7,        // off, random or one track (with music only)
    MusicVolume = 8,  // the music's volume (with music only)
    Language = 9,     // the language (with more than one)
    PlainLook = 10,   // ONLY DEFAULT GRAPHICS
};
}

// Page 3, the info menu: each line leads to its info page.
namespace InfoMenuLine {
enum : uint8_t {
    Back = 1,
    ProgramInfo = 2,
    Manual = 3,
    Credits = 4,
    HiScores = 5,
};
}

// Page 4, level and player.
namespace LevelLine {
enum : uint8_t {
    Back = 1,
    NextLevel = 2,     // ">"
    PreviousLevel = 3, // "<"
    RecordLabel = 4,   // HISCORE: or SOLVED BY:
    Start = 5,         // START and the game's title
    RecordName = 6,    // the record holder
    RecordPoints = 7,  // the record's points, or SILHOUETTE LEVEL
    Empty = 8,         // an empty line under the record
    Number = 9,        // LEVEL: and the level's number
    LevelSet = 10,     // the level set, with more than one set
    Player = 11,       // the player's name, typed in place
    Spare = 12,        // laid out under the preview, never given a caption
};
}

// The info pages (PageProgramInfo to PageHiScores).
namespace InfoLine {
enum : uint8_t {
    Back = 1,         // not on the manual
    Spare = 2,        // laid out, never given a caption
    PreviousPage = 3, // not on the manual
    NextPage = 4,     // on the manual NEXT, and OK on its last page
    FirstText = 5,    // the text lines of the page, from the info file
    LastText = 17,
    // Without an info file: the title and version of the program
    // information, and the message that the file is missing.
    NoFileTitle = 5,
    NoFileVersion = 6,
    NoFileMessage = 8,
};
}

// Page 90, the level set is solved.
namespace SetSolvedLine {
enum : uint8_t {
    Back = 1,
    Congratulations = 2,
    Solved = 3,         // YOU HAVE SOLVED THIS LEVELSET!
    ChangeLevelSet = 4, // the label, with more than one level set
    LevelSet = 5,       // the next level set, a click away
};
}

// Page 98, the language choice: one line for each language of LANGS.TXT.
namespace LanguageLine {
enum : uint8_t {
    First = 1, // the first language (Language 0)
    Last = 8,  // the page has room for eight
    Title = 10,
};
}

// Page 99, the quit question.
namespace QuitLine {
enum : uint8_t {
    Question = 1,
    Yes = 2,
    No = 3,
};
}
