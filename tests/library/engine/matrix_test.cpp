#include "engine/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct Vec {
    double x, y, z;
};

// (x, y, z, 1) x m, the engine's convention for points.
Vec Apply(MATRIX m, Vec p)
{
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

void ExpectIdentity(MATRIX m)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0) << i << "," << j;
}

} // namespace

TEST(Matrix, InitCopyAndNullRotationGiveTheIdentityExactly)
{
    MATRIX m, copy;
    for (int i = 0; i < 16; i++)
        m[i / 4][i % 4] = i + 0.5;
    InitMatrix(m);
    ExpectIdentity(m);
    CopyMatrix(copy, m);
    ExpectIdentity(copy);
    Rotate(m, 0, 0, 0);
    ExpectIdentity(m);
}

TEST(Matrix, ProductAppliesTheLeftFactorFirst)
{
    // a moves by +1 in x, b doubles everything: a x b must give (p + 1) * 2.
    MATRIX a, b, r;
    InitMatrix(a);
    a[3][0] = 1.0;
    InitMatrix(b);
    b[0][0] = b[1][1] = b[2][2] = 2.0;
    MultMatrix(r, a, b);
    Vec p = Apply(r, {3, 4, 5});
    EXPECT_EQ(p.x, 8.0);
    EXPECT_EQ(p.y, 8.0);
    EXPECT_EQ(p.z, 10.0);
    EXPECT_EQ(r[3][3], 1.0);
}

TEST(Matrix, TranslateFillsRowThreeAndFollowsEarlierRotation)
{
    MATRIX m;
    InitMatrix(m);
    Translate(m, 1, 2, 3);
    EXPECT_EQ(m[3][0], 1.0);
    EXPECT_EQ(m[3][1], 2.0);
    EXPECT_EQ(m[3][2], 3.0);
    EXPECT_EQ(m[3][3], 1.0);
    Vec p = Apply(m, {0, 0, 0});
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(p.z, 3.0);

    // Rotated first, moved second: (1, 0, 0) turned about z by ~90 degrees lands near
    // (0, 1, 0), then moves to near (10, 1, 0).
    InitMatrix(m);
    Rotate(m, 0, 0, 90);
    Translate(m, 10, 0, 0);
    p = Apply(m, {1, 0, 0});
    EXPECT_NEAR(p.x, 10.0, 1e-3);
    EXPECT_NEAR(p.y, 1.0, 1e-6);
}

// Angles turn into radians by 6.281 / 360, a little short of a full turn per 360 degrees.
TEST(Matrix, RotationUsesTheShortTurnFactor)
{
    struct Case {
        double ax;
        double m11, m12;
    } cases[] = {
        // 90 degrees are 1.57025 radians: cos is 0.000546327..., not 0.
        {90, 0.000546326, 0.99999985},
        // 360 degrees are 6.281 radians, 0.0021853 short of a turn.
        {360, 0.99999761, -0.0021853},
    };
    for (const Case &c : cases) {
        MATRIX m;
        InitMatrix(m);
        Rotate(m, c.ax, 0, 0);
        EXPECT_NEAR(m[1][1], c.m11, 1e-7) << c.ax;
        EXPECT_NEAR(m[2][2], c.m11, 1e-7) << c.ax;
        EXPECT_NEAR(m[1][2], c.m12, 1e-7) << c.ax;
        EXPECT_EQ(m[2][1], -m[1][2]) << c.ax;
        EXPECT_EQ(m[0][0], 1.0) << c.ax;
    }
}

TEST(Matrix, RadiansAreFormedByTwoMultiplicationsInOrder)
{
    // For 7 degrees, (7 x 6.281) x 0.0027777777777777775 differs in its last bits both from
    // (7 x 6.281) / 360 and from 7 x (6.281 x 0.0027777777777777775); the rotation must
    // take the first.
    volatile double degrees = 7.0;
    double stated = degrees * 6.281 * 0.0027777777777777775;
    ASSERT_NE(stated, degrees * 6.281 / 360.0);
    ASSERT_NE(stated, degrees * (6.281 * 0.0027777777777777775));
    MATRIX m;
    InitMatrix(m);
    Rotate(m, 0, 0, 7);
    EXPECT_EQ(m[0][0], std::cos(stated));
    EXPECT_EQ(m[0][1], std::sin(stated));
}

TEST(Matrix, PositiveAnglesTurnEachAxisTowardsTheNext)
{
    struct Case {
        double ax, ay, az;
        Vec in, out;
    } cases[] = {
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},  // about X: +y towards +z
        {0, 90, 0, {0, 0, 1}, {1, 0, 0}},  // about Y: +z towards +x
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},  // about Z: +x towards +y
        {90, 90, 0, {0, 1, 0}, {1, 0, 0}}, // X first (y to z), then Y (z to x)
        {0, 90, 90, {0, 0, 1}, {0, 1, 0}}, // Y first (z to x), then Z (x to y)
    };
    for (const Case &c : cases) {
        MATRIX m;
        InitMatrix(m);
        Rotate(m, c.ax, c.ay, c.az);
        Vec p = Apply(m, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-2) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_NEAR(p.y, c.out.y, 1e-2) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_NEAR(p.z, c.out.z, 1e-2) << c.ax << " " << c.ay << " " << c.az;
    }
}
