#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "graphics/Projector3D.h"
#include "graphics/Trig.h"

namespace {

TEST(TrigTables, SineOfWholeDegrees) {
    BuildTrigTables();
    struct Case {
        int degrees;
        double expected;
    } cases[] = {
        {0, 0.0}, {30, 0.5}, {90, 1.0}, {150, 0.5}, {180, 0.0}, {270, 1.0}, {359, std::sin(179 * M_PI / 180)},
    };
    for (const Case& c : cases) EXPECT_NEAR(LookupSin(c.degrees), c.expected, 1e-15) << c.degrees;
    EXPECT_EQ(LookupSin(0), 0.0);
    EXPECT_EQ(LookupSin(90), 1.0);
    EXPECT_EQ(LookupSin(359), gSinTable[179]);
    EXPECT_NEAR(gSinTable[179], 0.01745, 1e-5);
}

TEST(TrigTables, NegativeAnglesStayInsideTheTable) {
    BuildTrigTables();
    // The table is |sin| over half a turn, so a negative angle reads the
    // same curve: -30 and 150 are one entry, as are -180 and 0.
    EXPECT_EQ(LookupSin(-30), gSinTable[150]);
    EXPECT_EQ(LookupSin(-180), gSinTable[0]);
    EXPECT_EQ(LookupSin(-1), gSinTable[179]);
    EXPECT_EQ(LookupSin(INT_MIN), gSinTable[((INT_MIN % 180) + 180) % 180]);
    EXPECT_NEAR(LookupTan(-45), -1.0, 1e-15);
    EXPECT_NEAR(LookupTan(45), 1.0, 1e-15);
    EXPECT_NEAR(LookupTan(225), 1.0, 1e-15);
    EXPECT_GT(gTanTable[90], 1e15);
}

TEST(Projector3D, SphericalPointAndProjection) {
    OrbitView view;
    view.radius = 100;
    view.yaw = M_PI / 2;
    view.pitch = 0;
    Point3D camera;
    Projector3D::SphericalToPoint(view, &camera);
    EXPECT_EQ(camera.x, 100);  // r cos 0 sin 90
    EXPECT_EQ(camera.y, 0);
    EXPECT_EQ(camera.z, 0);    // 100 x 6e-17 truncated

    OrbitView turned = Projector3D::TurnView(view, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(turned.yaw, M_PI / 2 + 0.5);
    EXPECT_DOUBLE_EQ(turned.pitch, 0.25);
    EXPECT_EQ(turned.radius, 100);

    // Looking from (0, 0, 100) at the origin: yaw 0, pitch 0 gives
    // m = (1 0 0; 0 -1 0; 0 0 1). The point (10, 20, 0) is one radius in
    // front: k = (0 - 100) / 100 = -1, so depth 1 and screen (-10, 20).
    OrbitView front;
    front.radius = 100;
    Point3D p;
    p.x = 10;
    p.y = 20;
    p.z = 0;
    Projector3D::ProjectPoint(front, &p);
    EXPECT_DOUBLE_EQ(p.depth, 1.0);
    EXPECT_EQ(p.screenX, -10);
    EXPECT_EQ(p.screenY, 20);
}

TEST(Projector3D, DegenerateViewsHaveNoProjection) {
    OrbitView zero;  // radius 0
    Point3D p;
    p.x = 5;
    p.screenX = 77;
    Projector3D::ProjectPoint(zero, &p);
    EXPECT_EQ(p.screenX, 0);
    EXPECT_EQ(p.depth, 0.0);

    // A point in the camera's own plane (k = 0).
    OrbitView front;
    front.radius = 100;
    Point3D q;
    q.x = 30;
    q.z = 100;
    Projector3D::ProjectPoint(front, &q);
    EXPECT_EQ(q.screenX, 0);
    EXPECT_EQ(q.screenY, 0);
    EXPECT_EQ(q.depth, 0.0);
}

}  // namespace
