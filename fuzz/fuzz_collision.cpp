// Collision files (COLS\...\*.COL, stored plain) made into shapes, and a body
// made of each shape read, as the game makes the bodies of a level.
#include <memory>

#include "fuzz_support.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TPXWorld world;
    auto stream = std::make_unique<rtl::TMemoryStream>();
    fuzz::Fill(*stream, data, size);
    try {
        auto collision = TPXCollision::CreateFromStream(world.Handle, std::move(stream));
        TPXBody body(world.Handle, collision->GetHandle());
        body.SetMassMatrix(1, 1, 1, 1);
        world.Update(1.0f / 60);
    } catch (const EPXCollisionError&) {
    }
    return 0;
}
