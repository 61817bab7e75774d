/*
 * Keeps the 3D camera's view and projection matrices and sets them on the Direct3D device. The
 * constructor computes both but sets only the projection, so Apply must run before the device has
 * this view.
 */
#include "framework/u_camera.h"

TCamera* Camera = nullptr;

TCamera::TCamera(IDirect3DDevice8* device) : device_(device)
{
    D3DXMatrixLookAtLH(&View, &Position, &LookAt, &Up);
    ApplyProjection();
}

void TCamera::Apply()
{
    D3DXMatrixLookAtLH(&View, &Position, &LookAt, &Up);
    device_->SetTransform(D3DTS_VIEW, &View);
}

void TCamera::ApplyProjection()
{
    D3DXMatrixPerspectiveFovLH(&Projection, FOV, Aspect, NearZ, FarZ);
    device_->SetTransform(D3DTS_PROJECTION, &Projection);
}

void TCamera::SetProjection(float fov, float aspect, float nearZ, float farZ)
{
    FOV = fov;
    Aspect = aspect;
    NearZ = nearZ;
    FarZ = farZ;
    ApplyProjection();
}
