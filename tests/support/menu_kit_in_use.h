#pragma once
// A menu and its kit as the game's texts use them, for a test that draws the
// play states on a device: installed as the program's menu and kit while the
// object lives (the previous ones put back when it goes), and, after Load,
// the default font set at scale 1 in English.
#include "frontend/u_Menu.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

class MenuKitInUse {
public:
    MenuKitInUse() : previousMenu_(Menu), previousKit_(MenuKit)
    {
        Menu = &menu;
        MenuKit = &kit;
    }
    ~MenuKitInUse()
    {
        Menu = previousMenu_;
        MenuKit = previousKit_;
    }
    MenuKitInUse(const MenuKitInUse&) = delete;
    MenuKitInUse& operator=(const MenuKitInUse&) = delete;

    // The font set, line styles and catalogue counts for a screen of the
    // design size; false when the font set does not load.
    bool Load(int designWidth, int designHeight)
    {
        ScaleX = ScaleY = 1.0f;
        ScreenSetup.DesignWidth = designWidth;
        ScreenSetup.DesignHeight = designHeight;
        FontSetCount = 1;
        if (!kit.LoadFontSet(0))
            return false;
        menu.SetDefaultStyles();
        menu.ReadCatalogueCounts();
        Language = 0;
        return true;
    }

    TMenu menu;
    TMenuKit kit;

private:
    TMenu* previousMenu_;
    TMenuKit* previousKit_;
};
