/*
 * Creates a vertex buffer and, when asked, copies its first contents in under a lock.
 */
#include "framework/u_zqHelperFunctions.h"

#include <cstring>
#include <stdexcept>

void CreateVertexBuffer(IDirect3DDevice8* Device, uint32_t Usage, uint32_t FVF, D3DPOOL Pool, const void* Data,
                        uint32_t Length, IDirect3DVertexBuffer8*& Buffer)
{
    if (FAILED(Device->CreateVertexBuffer(Length, Usage, FVF, Pool, &Buffer)))
        throw std::runtime_error("CreateVertexBuffer: Error create Vertexbuffer");
    // Without Data the contents are left to the caller; otherwise Data must hold at least Length
    // bytes.
    if (!Data)
        return;
    uint8_t* bytes = nullptr;
    if (FAILED(Buffer->Lock(0, Length, &bytes, 0)))
        throw std::runtime_error("CreateVertexBuffer: Error lock Vertexbuffer");
    std::memcpy(bytes, Data, Length);
    Buffer->Unlock();
}
