/*
 * Forwards the play states' menu calls to Menu, reading key edges before the hot keys.
 */
#include "frontend/u_GameServices.h"

#include "frontend/u_Menu.h"

void TGameServices::DrawFPS()
{
    Menu->DrawFPS();
}

void TGameServices::MenuKeys()
{
    Menu->ReadKeyEdges();
    Menu->HandleHotkeys();
}

void TGameServices::PlayMenuMusic()
{
    Menu->PlayMenuMusic();
}
