// Reference counting and the device's resources: buffers, textures, surfaces.
#include <algorithm>
#include <cstring>

#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8.h"
#include "platform/d3d/qv_d3d8_device_state.h"

// Keeps objects alive by counting references and ties each resource's life to its device. An
// ordinary resource holds a device reference from construction to destruction, while a surface
// owned by the device holds one only as long as someone else also refers to it. Buffers keep their
// bytes in ordinary memory and hand out pointers under a single lock, whereas textures live in GL
// objects and need the context to be current. A surface made from a texture holds that texture,
// which in turn holds the device.
uint32_t D3DUnknown::AddRef()
{
    return ++refCount_;
}

uint32_t D3DUnknown::Release()
{
    // The count is copied because the object, and refCount_ with it, may be gone by the time the
    // value is returned.
    const uint32_t left = --refCount_;
    if (left == 0)
        delete this;
    return left;
}

D3DResource::D3DResource(IDirect3DDevice8* device, D3DRESOURCETYPE type, D3DPOOL pool, bool ownedByDevice)
    : device_(device), type_(type), pool_(pool), ownedByDevice_(ownedByDevice)
{
    // A device-owned surface takes no reference here: device and surface would keep each other
    // alive for good. ResourceCreated receives an object whose derived part is not constructed
    // yet, so only the base may be used there.
    if (!ownedByDevice_) {
        device_->AddRef();
        device_->ResourceCreated(*this);
    }
}

D3DResource::~D3DResource()
{
    if (!ownedByDevice_) {
        // Must come before the Release, which may delete the device.
        device_->ResourceDestroyed(*this);
        device_->Release();
    }
}

uint32_t D3DResource::AddRef()
{
    // For a device-owned surface, going from 1 to 2 takes a device reference, and 2 to 3 takes
    // none. Release mirrors this at 2 to 1.
    const uint32_t count = D3DUnknown::AddRef();
    if (ownedByDevice_ && count == 2)
        device_->AddRef(); // the first reference beside the device's
    return count;
}

uint32_t D3DResource::Release()
{
    // At 0 this object is already deleted. The test below therefore compares the local count first
    // and reads ownedByDevice_ only when it is 1.
    const uint32_t left = D3DUnknown::Release();
    // The last reference beside the device's: the device may go now, and
    // this surface with it.
    if (left == 1 && ownedByDevice_)
        device_->Release();
    return left;
}

namespace {

// Checks a lock range and returns the address of its first byte.
HRESULT LockRange(std::vector<uint8_t>& bytes, bool& locked, uint32_t offset, uint32_t size, uint8_t** data)
{
    // Comparing with the remaining bytes avoids offset + size, which could wrap in 32 bits; the
    // offset test before it keeps the subtraction from going below zero. In 100 bytes, offset 90
    // with size 20 fails because only 10 remain.
    if (!data || locked || offset > bytes.size() || size > bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    locked = true;
    *data = bytes.data() + offset;
    return S_OK;
}

HRESULT UnlockRange(bool& locked)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    return S_OK;
}

} // namespace

IDirect3DVertexBuffer8::IDirect3DVertexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, uint32_t fvf,
                                               D3DPOOL pool)
    : D3DResource(device, D3DRTYPE_VERTEXBUFFER, pool), bytes_(length), usage_(usage), fvf_(fvf)
{
}

HRESULT IDirect3DVertexBuffer8::Lock(uint32_t OffsetToLock, uint32_t SizeToLock, uint8_t** Data, uint32_t)
{
    // The caller may rewrite positions through the pointer, so the cached box is dropped; 0 means
    // no box.
    boxStride_ = 0;
    if (OffsetToLock == 0 && SizeToLock == 0)
        SizeToLock = Length();
    return LockRange(bytes_, locked_, OffsetToLock, SizeToLock, Data);
}

HRESULT IDirect3DVertexBuffer8::Unlock()
{
    return UnlockRange(locked_);
}

// Caches the box for one stride at a time, so alternating strides rescan the buffer on every call.
// The stride must not be 0, which marks an empty cache. A trailing partial vertex is ignored: 100
// bytes at stride 32 give 3 vertices. The result points into the buffer object and is overwritten
// by the next scan.
const D3DVECTOR* IDirect3DVertexBuffer8::PositionBox(uint32_t stride)
{
    if (stride != boxStride_) {
        PositionsBox(bytes_.data(), Length() / stride, stride, box_);
        boxStride_ = stride;
    }
    return box_;
}

HRESULT IDirect3DVertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* Desc) const
{
    if (!Desc)
        return D3DERR_INVALIDCALL;
    *Desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage_, Pool(), Length(), fvf_};
    return S_OK;
}

IDirect3DIndexBuffer8::IDirect3DIndexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t, D3DFORMAT format,
                                             D3DPOOL pool)
    : D3DResource(device, D3DRTYPE_INDEXBUFFER, pool), bytes_(length), format_(format)
{
}

HRESULT IDirect3DIndexBuffer8::Lock(uint32_t OffsetToLock, uint32_t SizeToLock, uint8_t** Data, uint32_t)
{
    if (OffsetToLock == 0 && SizeToLock == 0)
        SizeToLock = Length();
    return LockRange(bytes_, locked_, OffsetToLock, SizeToLock, Data);
}

HRESULT IDirect3DIndexBuffer8::Unlock()
{
    return UnlockRange(locked_);
}

IDirect3DSurface8::IDirect3DSurface8(IDirect3DDevice8* device, Kind kind, const D3DSURFACE_DESC& desc,
                                     IDirect3DTexture8* texture, uint32_t glObject, bool ownedByDevice)
    : D3DResource(device, D3DRTYPE_SURFACE, desc.Pool, ownedByDevice), kind_(kind), desc_(desc), texture_(texture),
      glObject_(glObject)
{
    // The texture owns the GL name that this surface refers to, so it must outlive the surface.
    if (texture_)
        texture_->AddRef();
}

IDirect3DSurface8::~IDirect3DSurface8()
{
    // The base destructor, which may release the device, runs after this body, so the device is
    // still there for this call and for the texture's release.
    Device()->SurfaceDestroyed(*this);
    if (texture_) {
        texture_->Release();
    } else if (kind_ == Kind::DepthStencil && glObject_) {
        const GLuint renderbuffer = glObject_;
        glDeleteRenderbuffers(1, &renderbuffer);
    }
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* Desc) const
{
    if (!Desc)
        return D3DERR_INVALIDCALL;
    *Desc = desc_;
    return S_OK;
}

namespace {

// GL converts to these on upload. Formats without alpha get an internal format without it, so they
// sample as opaque; the 16-bit ones are stored with 8 bits per channel.
GLenum InternalFormatOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
        return GL_RGB8;
    case D3DFMT_L8:
        return GL_LUMINANCE8;
    case D3DFMT_A8L8:
        return GL_LUMINANCE8_ALPHA8;
    case D3DFMT_A8:
        return GL_ALPHA8;
    default:
        return GL_RGBA8;
    }
}

} // namespace

IDirect3DTexture8::IDirect3DTexture8(IDirect3DDevice8* device, uint32_t width, uint32_t height, uint32_t levels,
                                     uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : D3DResource(device, D3DRTYPE_TEXTURE, pool), width_(width), height_(height), levels_(levels), usage_(usage),
      format_(format)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glTexture_ = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Only the levels that exist: a one-level texture stays complete under
    // any minification filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
    // Allocates storage without contents. Each side halves but stops at 1: a 16x4 texture with 5
    // levels gets 16x4, 8x2, 4x1, 2x1 and 1x1. At least one level is required, as the maximum
    // level above is levels_ - 1.
    for (uint32_t level = 0; level < levels_; ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(InternalFormatOf(format_)),
                     static_cast<GLsizei>(std::max(1u, width_ >> level)),
                     static_cast<GLsizei>(std::max(1u, height_ >> level)), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

IDirect3DTexture8::~IDirect3DTexture8()
{
    // The device is told while the GL name is still valid; once deleted, GL may give the same name
    // to a new texture.
    Device()->TextureDestroyed(*this);
    const GLuint name = glTexture_;
    glDeleteTextures(1, &name);
}

void IDirect3DTexture8::Upload(const uint8_t* rgba)
{
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    // Rows are tightly packed, so rgba must hold width x height x 4 bytes whatever the texture's
    // format.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    if (levels_ > 1)
        glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

HRESULT IDirect3DTexture8::GetLevelDesc(uint32_t Level, D3DSURFACE_DESC* Desc) const
{
    if (!Desc || Level >= levels_)
        return D3DERR_INVALIDCALL;
    // The size counts 4 bytes per texel: level 3 of a 100x50 texture is 12x6 and reports 288
    // bytes.
    const uint32_t w = std::max(1u, width_ >> Level), h = std::max(1u, height_ >> Level);
    *Desc = {format_, D3DRTYPE_SURFACE, usage_, Pool(), w * h * 4, D3DMULTISAMPLE_NONE, w, h};
    return S_OK;
}

HRESULT IDirect3DTexture8::GetSurfaceLevel(uint32_t Level, IDirect3DSurface8** Surface)
{
    D3DSURFACE_DESC desc;
    // Only level 0 can be had as a surface. Each success makes a new surface object that the
    // caller must release; until then it keeps this texture alive.
    if (!Surface || Level != 0 || FAILED(GetLevelDesc(Level, &desc)))
        return D3DERR_INVALIDCALL;
    *Surface = new IDirect3DSurface8(Device(), IDirect3DSurface8::Kind::TextureLevel, desc, this, glTexture_);
    return S_OK;
}
