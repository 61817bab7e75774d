#pragma once
// TComPtr holds one reference to an object of the Direct3D- and
// DirectInput-shaped layers (anything counted with AddRef and Release) and
// releases it when it goes. It is moved, never copied, so each reference has
// one owner.
//
//     TComPtr<IDirect3DVertexBuffer8> buffer;
//     if (FAILED(device->CreateVertexBuffer(size, usage, fvf, pool, buffer.Put())))
//         return;              // buffer holds nothing
//     buffer->Lock(...);       // the object's own calls
//     Draw(buffer);            // passed on as the plain pointer it holds
//
// Put() releases what the holder has and hands out its slot for a creating
// call to fill; Reset() releases it (or swaps in another reference).
#include <utility>

template <typename T>
class TComPtr {
public:
    TComPtr() = default;
    // Takes over a reference the caller holds (null: nothing).
    explicit TComPtr(T* object) : object_(object) {}
    TComPtr(TComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    ~TComPtr() { Reset(); }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    operator T*() const { return object_; }

    // Releases the held reference and takes over `object` (null: nothing).
    void Reset(T* object = nullptr)
    {
        T* old = std::exchange(object_, object);
        if (old)
            old->Release();
    }
    // Releases the held reference and returns the empty slot, for the out
    // parameter of a creating call.
    T** Put()
    {
        Reset();
        return &object_;
    }

private:
    T* object_ = nullptr;
};
