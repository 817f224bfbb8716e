#include "camera/ViewCamera.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>

namespace {

ViewCamera resetCamera()
{
    ViewCamera camera;
    camera.resetView(true);
    return camera;
}

float quaternionLength(const Quaternion& q)
{
    return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
}

} // namespace

TEST(ViewCameraTest, StateTextAfterFirstResetAndRoundTrip)
{
    ViewCamera camera = resetCamera();
    const std::wstring text = camera.toStateText();
    EXPECT_EQ(text, L"qw=1.000000,qx=0.000000,qy=0.000000,qz=0.000000,ra=1.000000,cx=0.000000,cy=0.000000,"
                    L"cz=0.000000,dx=0.500000,dy=0.500000,ddp=3.838750,px=0.000000,py=0.000000,pz=0.000000");
    EXPECT_TRUE(camera.fromStateText(text));
    EXPECT_EQ(camera.toStateText(), text);
}

TEST(ViewCameraTest, StateTextOfUnitCubeFit)
{
    // The fit of a display part: pin point at the box centre, fit scale 0.4
    // times the diagonal, then a reset.
    ViewCamera camera;
    camera.setPinPoint(0.5f, 0.5f, 0.5f);
    camera.setFitScale(0.4f * std::sqrt(3.0f));
    camera.resetView(true);
    EXPECT_EQ(camera.toStateText(), L"qw=1.000000,qx=0.000000,qy=0.000000,qz=0.000000,ra=0.692820,cx=0.000000,"
                                    L"cy=0.000000,cz=0.000000,dx=0.500000,dy=0.500000,ddp=3.838750,px=0.500000,"
                                    L"py=0.500000,pz=0.500000");
    EXPECT_FLOAT_EQ(camera.farDistance, ViewCamera::kInitialFar);
}

TEST(ViewCameraTest, IncompleteStateTextChangesNothing)
{
    ViewCamera camera = resetCamera();
    camera.setPinPoint(1, 2, 3);
    const std::wstring before = camera.toStateText();
    for (const wchar_t* text : {L"", L"qw=0.5,qx=0.5", L"nonsense",
                                L"qw=1,qx=0,qy=0,qz=0,ra=2,cx=0,cy=0,cz=0,dx=0.5,dy=0.5,ddp=3,px=0,py=0"}) {
        EXPECT_FALSE(camera.fromStateText(text)) << text;
        EXPECT_EQ(camera.toStateText(), before);
    }
}

TEST(ViewCameraTest, ResetKeepsScaleCentreAndPinPoint)
{
    ViewCamera camera;
    camera.setScale(2.5f);
    camera.setCenter(1, 2, 3);
    camera.setPinPoint(4, 5, 6);
    camera.rotateBy(0.3f, 0, 1, 0);
    const float box[6] = {-1, -2, -3, 1, 2, 3};
    camera.setModelBox(box);
    camera.clipBox[0] = 7;
    camera.resetView(false);
    EXPECT_FLOAT_EQ(camera.scale, 2.5f);
    EXPECT_FLOAT_EQ(camera.center[1], 2.0f);
    EXPECT_FLOAT_EQ(camera.pinPoint[2], 6.0f);
    EXPECT_FLOAT_EQ(camera.rotation.w, 1.0f);
    EXPECT_FLOAT_EQ(camera.clipBox[0], 7.0f);
    camera.resetView(true);
    EXPECT_FLOAT_EQ(camera.clipBox[0], -1.0f);
}

TEST(ViewCameraTest, WheelZoomAndFarRule)
{
    // The view controller zooms by delta / 5 steps (integer division).
    struct Case {
        int delta;
        double factor;
    };
    for (const Case c : {Case{120, std::exp(-0.192)}, Case{-120, std::exp(0.192)}, Case{4, 1.0}}) {
        ViewCamera camera = resetCamera();
        camera.setFitScale(2.0f);
        camera.wheelZoom(c.delta / 5);
        EXPECT_NEAR(camera.scale, 2.0 * c.factor, 1e-6) << c.delta;
        const double far = camera.distance + (ViewCamera::kInitialFar - camera.distance) * (2.0 / camera.scale);
        EXPECT_NEAR(camera.farDistance, far, 1e-5) << c.delta;
    }
    ViewCamera camera = resetCamera();
    camera.wheelZoom(24);
    EXPECT_NEAR(1.0 / camera.scale, 1.2117, 1e-4); // the model grows by about 1.21
}

TEST(ViewCameraTest, DepthConversionsRoundTrip)
{
    for (int kind : {0, 1}) {
        ViewCamera camera = resetCamera();
        camera.setProjectionKind(kind);
        EXPECT_NEAR(camera.distanceToDepth(camera.nearDistance), 0.0, 1e-9);
        EXPECT_NEAR(camera.distanceToDepth(camera.farDistance), 1.0, 1e-6);
        for (double z : {0.5, 1.0, 3.83875, 7.0})
            EXPECT_NEAR(camera.depthToDistance(camera.distanceToDepth(z)), z, 1e-5) << kind << " " << z;
    }
    ViewCamera camera = resetCamera();
    camera.setProjectionKind(2);
    EXPECT_EQ(camera.distanceToDepth(2.0), 0.0);
    EXPECT_EQ(camera.depthToDistance(0.5), 0.0);
}

TEST(ViewCameraTest, TrackerFirstPointAndIdleMode)
{
    ViewCamera camera;
    EXPECT_FALSE(camera.trackTo(5, 5));
    camera.setTrackMode(1);
    EXPECT_TRUE(camera.trackTo(10, 20));
    EXPECT_EQ(camera.tracker.previous[0], 10);
    EXPECT_EQ(camera.tracker.current[1], 20);
    EXPECT_TRUE(camera.trackTo(15, 25));
    EXPECT_EQ(camera.tracker.previous[0], 10);
    EXPECT_EQ(camera.tracker.current[0], 15);
    camera.endTracking();
    EXPECT_EQ(camera.tracker.mode, 0);
    EXPECT_TRUE(camera.tracker.firstPoint);
}

TEST(ViewCameraTest, TrackballSteps)
{
    const Quaternion none = ViewCamera::trackballRotation(0.3f, 0.2f, 0.3f, 0.2f);
    EXPECT_FLOAT_EQ(none.w, 1.0f);

    // A horizontal drag through the centre turns about the vertical axis.
    const Quaternion q = ViewCamera::trackballRotation(-0.2f, 0.0f, 0.2f, 0.0f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_GT(std::fabs(q.y), 0.1f);
    EXPECT_NEAR(quaternionLength(q), 1.0f, 1e-5f);

    // Far outside the unit square the sheet keeps the height finite and the
    // step at most half a turn.
    const Quaternion far = ViewCamera::trackballRotation(-50.0f, 3.0f, 80.0f, -4.0f);
    EXPECT_TRUE(std::isfinite(far.w));
    EXPECT_GE(far.w, -1e-6f);

    ViewCamera camera;
    for (int i = 0; i < 127; ++i)
        camera.trackballRotate(0.0f, 0.0f, 0.013f, 0.007f);
    camera.rotation.w *= 1.5f; // drift that only the renormalisation removes
    camera.trackballRotate(0.0f, 0.0f, 0.013f, 0.007f);
    EXPECT_EQ(camera.composeCount, 0);
    EXPECT_NEAR(quaternionLength(camera.rotation), 1.0f, 1e-5f);
}

TEST(ViewCameraTest, QuaternionMatrixIsTheInverseRotationColumnMajor)
{
    const Quaternion q = Quaternion::fromAxisAngle(0.7f, 0.36f, 0.48f, 0.8f);
    float m[16];
    q.toMatrix(m);
    const Eigen::Matrix3f r = Eigen::Quaternionf(q.w, q.x, q.y, q.z).toRotationMatrix();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(m[column * 4 + row], r(column, row), 1e-6f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);

    const Quaternion a = Quaternion::fromAxisAngle(0.4f, 1, 0, 0);
    const Quaternion b = Quaternion::fromAxisAngle(-1.1f, 0, 0.6f, 0.8f);
    const Quaternion ab = Quaternion::multiply(a, b);
    // The product composes b after a: the Hamilton product b a.
    const Eigen::Quaternionf expected = Eigen::Quaternionf(b.w, b.x, b.y, b.z) * Eigen::Quaternionf(a.w, a.x, a.y, a.z);
    EXPECT_NEAR(ab.w, expected.w(), 1e-6f);
    EXPECT_NEAR(ab.x, expected.x(), 1e-6f);
    EXPECT_NEAR(ab.y, expected.y(), 1e-6f);
    EXPECT_NEAR(ab.z, expected.z(), 1e-6f);
}

TEST(ViewCameraTest, RotationBetweenDirections)
{
    struct Case {
        float point[3];
        float direction[3];
        float angle;
    };
    const Case cases[] = {
        {{0, 0, 5}, {1, 0, 0}, 1.5707964f},
        {{0, 0, 5}, {0, 0, 2}, 0.0f},        // parallel
        {{0, 0, 5}, {0, 0, -1}, 3.1415927f}, // opposite
    };
    for (const Case& c : cases) {
        ViewCamera camera;
        float angle = -1.0f;
        float axis[3];
        camera.rotationBetween(c.point, c.direction, angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-5f);
        EXPECT_NEAR(std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]), 1.0f, 1e-6f);
        // The axis is perpendicular to the direction from the centre.
        EXPECT_NEAR(axis[2], 0.0f, 1e-6f);
    }
}

TEST(ViewCameraTest, ClipPlaneMovesByTenThousandthsOfTheDiagonal)
{
    ViewCamera camera;
    const float box[6] = {0, 0, 0, 30, 40, 0};
    camera.setModelBox(box);
    camera.clipPlaneNormal[0] = 1.0f;
    camera.moveClipPlane(120 / 12);
    EXPECT_NEAR(camera.clipPlanePoint[0], 10 * 50 / 10000.0f, 1e-6f);
    camera.moveClipPlane(-20);
    EXPECT_NEAR(camera.clipPlanePoint[0], -10 * 50 / 10000.0f, 1e-6f);
}

TEST(ViewCameraTest, EndRotationFoldsThePivotOffset)
{
    ViewCamera camera;
    camera.setCenter(1, 1, 1);
    camera.pivotOffset[0] = 0.25f;
    camera.endRotation();
    EXPECT_FLOAT_EQ(camera.center[0], 0.75f);
    EXPECT_FLOAT_EQ(camera.pivotOffset[0], 0.0f);
}
