#pragma once
// The one 3D camera: view and projection, set on the device.
#include "platform/d3d/qv_d3dx8.h"

class TCamera {
public:
    // Takes the defaults, computes the view (not yet set) and applies the projection.
    explicit TCamera(IDirect3DDevice8* device);

    // View := left-handed look-at of Position, LookAt and Up; set on the device.
    void Apply();
    // Projection := left-handed perspective of FOV, Aspect, NearZ and FarZ; set on the device.
    void ApplyProjection();
    void SetProjection(float fov, float aspect, float nearZ, float farZ);

    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 LookAt{0, 0, 1};
    D3DXVECTOR3 Up{0, 1, 0};
    D3DXMATRIX View;
    D3DXMATRIX Projection;
    float FOV = 0.7853982f;
    float Aspect = 1.2566371f; // 0.4 pi
    float NearZ = 1.0f;
    float FarZ = 1000.0f;

private:
    IDirect3DDevice8* device_;
};

extern TCamera* Camera;
