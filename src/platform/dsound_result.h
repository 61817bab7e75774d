#pragma once
// Result codes of the sound layer: 32-bit values, failure when negative.
#include <cstdint>

// Declared at file scope so that every platform layer can share it.
using HRESULT = int32_t;

namespace dsound {

using ::HRESULT;

constexpr HRESULT Code(uint32_t value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = Code(0x80004001u);
inline constexpr HRESULT E_FAIL = Code(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = Code(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = Code(0x80070057u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = Code(0x800401F0u);
inline constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DSERR_BUFFERLOST = Code(0x88780096u);

constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

} // namespace dsound
