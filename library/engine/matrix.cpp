#include "engine/matrix.h"

#include <cmath>

void InitMatrix(MATRIX m)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m[i][j] = i == j ? 1.0 : 0.0;
}

void CopyMatrix(MATRIX dst, MATRIX src)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            dst[i][j] = src[i][j];
}

void MultMatrix(MATRIX r, MATRIX a, MATRIX b)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            r[i][j] = 0.0;
            for (int k = 0; k < 4; k++)
                r[i][j] += a[i][k] * b[k][j];
        }
}

void Translate(MATRIX m, double dx, double dy, double dz)
{
    MATRIX t, r;
    InitMatrix(t);
    t[3][0] = dx;
    t[3][1] = dy;
    t[3][2] = dz;
    MultMatrix(r, m, t);
    CopyMatrix(m, r);
}

static double Radians(double degrees)
{
    return degrees * DEGREE_TURN * DEGREE_PART;
}

void Rotate(MATRIX m, double ax, double ay, double az)
{
    double rx = Radians(ax), ry = Radians(ay), rz = Radians(az);
    double sx = std::sin(rx), cx = std::cos(rx);
    double sy = std::sin(ry), cy = std::cos(ry);
    double sz = std::sin(rz), cz = std::cos(rz);

    MATRIX mx, my, mz, t1, t2;
    InitMatrix(mx);
    mx[1][1] = cx;
    mx[1][2] = sx;
    mx[2][1] = -sx;
    mx[2][2] = cx;

    InitMatrix(my);
    my[0][0] = cy;
    my[0][2] = -sy;
    my[2][0] = sy;
    my[2][2] = cy;

    InitMatrix(mz);
    mz[0][0] = cz;
    mz[0][1] = sz;
    mz[1][0] = -sz;
    mz[1][1] = cz;

    MultMatrix(t1, m, mx);
    MultMatrix(t2, t1, my);
    MultMatrix(m, t2, mz);
}
