// Collision files (COLS\...\*.COL, stored plain) made into shapes.
#include <memory>

#include "fuzz_support.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static world is built on the first call and reused for later inputs; each input brings a
    // new stream, whose ownership passes to CreateFromStream.
    static TPXWorld world;
    auto stream = std::make_unique<rtl::TMemoryStream>();
    fuzz::Fill(*stream, data, size);
    try {
        auto collision = TPXCollision::CreateFromStream(world.Handle, std::move(stream));
        collision->GetHandle();
    } catch (const EPXCollisionError&) {
    }
    return 0;
}
