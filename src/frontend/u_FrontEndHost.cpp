/*
 * Passes the game's requests on to the front end's objects and to the start-up code's failure
 * exit.
 */
#include "frontend/u_FrontEndHost.h"

#include "frontend/u_Menu.h"
#include "frontend/u_Startup.h"
#include "ui/u_MenuKit.h"

void TFrontEndHost::EndOnBrokenData(const std::string& text)
{
    FailLevelData(text);
}

void TFrontEndHost::BuildMenuPage()
{
    // Before MenuPages exists, the request does nothing.
    if (MenuPages)
        MenuPages->BuildMenu(true);
}

void TFrontEndHost::MenuKeyEdges()
{
    Menu->ReadKeyEdges();
}

void TFrontEndHost::MenuHotkeys()
{
    Menu->HandleHotkeys();
}

void TFrontEndHost::PlayMenuMusic()
{
    Menu->PlayMenuMusic();
}
