// The camera's matrices against hand-computed ones, and what the device holds.
#include "framework/u_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/render_test_device.h"

namespace {

// Builds cameras on a small render test device and compares their matrices with hand-computed
// ones, both in the camera's fields and as read back from the device. Matrices use Direct3D's row
// vector layout, so translation sits in the last row. Elements may differ by 1e-5.
void ExpectMatrix(const D3DMATRIX& got, const float (&want)[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], want[r][c], 1e-5f) << r << "," << c;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here also keeps the test body from running, so no camera is built on a device
        // that failed to start.
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
    }
    RenderTestDevice device{64, 64};
};

TEST_F(CameraTest, DefaultsLookAlongZFromTheOriginWithTheirProjectionSet)
{
    TCamera camera(device.Device);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ExpectMatrix(camera.View, identity);
    const float yScale = 1.0f / std::tan(0.7853982f / 2); // 2.4142137
    // This is far / (far - near) with near 1 and far 1000; the last row holds -near * depth, about
    // -1.001.
    const float depth = 1000.0f / 999.0f;
    const float projection[4][4] = {
        {yScale / 1.2566371f, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -depth, 0}};
    ExpectMatrix(camera.Projection, projection);
    D3DMATRIX onDevice;
    // Apply has not been called, so the constructor alone must have sent the projection.
    device.Device->GetTransform(D3DTS_PROJECTION, &onDevice);
    ExpectMatrix(onDevice, projection);
}

TEST_F(CameraTest, ApplySetsTheLookAtView)
{
    TCamera camera(device.Device);
    struct Case {
        D3DXVECTOR3 position, lookAt;
        float view[4][4];
    } const cases[] = {
        {{0, 0, -10}, {0, 0, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}},
        // Looking along -x: the view's x axis is +z, its z axis -x.
        {{10, 0, 0}, {0, 0, 0}, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 10, 1}}},
        {{0, 5, 0}, {0, 5, 3}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -5, 0, 1}}},
    };
    // One camera serves all cases, so Apply must rebuild the view from the current fields, not add
    // to the last one.
    for (const Case& c : cases) {
        camera.Position = c.position;
        camera.LookAt = c.lookAt;
        camera.Apply();
        ExpectMatrix(camera.View, c.view);
        D3DMATRIX onDevice;
        device.Device->GetTransform(D3DTS_VIEW, &onDevice);
        ExpectMatrix(onDevice, c.view);
    }
}

TEST_F(CameraTest, SetProjectionStoresAndApplies)
{
    TCamera camera(device.Device);
    camera.SetProjection(1.0f, 4.0f / 3.0f, 5.0f, 400.0f);
    EXPECT_EQ(camera.FOV, 1.0f);
    EXPECT_EQ(camera.NearZ, 5.0f);
    EXPECT_EQ(camera.FarZ, 400.0f);
    const float yScale = 1.0f / std::tan(0.5f);
    const float depth = 400.0f / 395.0f;
    // Dividing by the aspect 4/3 gives the factor 0.75; -5 * 400 / 395 is about -5.063.
    const float want[4][4] = {{yScale * 0.75f, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -5 * depth, 0}};
    D3DMATRIX onDevice;
    device.Device->GetTransform(D3DTS_PROJECTION, &onDevice);
    ExpectMatrix(onDevice, want);
}

} // namespace
