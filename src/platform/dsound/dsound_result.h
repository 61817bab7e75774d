#pragma once
// Result codes of the sound layer beyond the shared Windows ones: failure
// when negative (FAILED), as everywhere.
#include "platform/win/win_types.h"

inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
