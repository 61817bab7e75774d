/*
 * Defines two game-play steps with empty bodies, so calls return without effect.
 */
#include "frontend/u_GameSteps.h"

namespace gamesteps {

void InitGame() {}
void StartLevelFromMenu() {}

} // namespace gamesteps
