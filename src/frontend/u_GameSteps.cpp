#include "frontend/u_GameSteps.h"

namespace gamesteps {

void InitGame() {}
void CreatePhysicsWorld() {}
bool LoadLevelResources(bool, bool, bool)
{
    return true;
}
void StartLevelFromMenu() {}
void FreeGameResources() {}

} // namespace gamesteps
