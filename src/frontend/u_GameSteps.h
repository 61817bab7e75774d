#pragma once
// The game-play operations the loading screen and the menus call that the
// game controller does not offer yet. Each forwards to the game controller
// once it has the operation; until then it does nothing.
namespace gamesteps {

void InitGame();
void StartLevelFromMenu();

} // namespace gamesteps
