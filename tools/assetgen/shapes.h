#pragma once
// The sample models of the demo. Each is centred on the origin, about 300 units across, so
// that it fills a good part of the screen at the viewer's default distance and zoom.

#include "trimesh.h"

// A cube of the given side whose faces are split into n x n squares; every face has its
// own corner points, so Gouraud shading keeps the edges sharp.
TriMesh MakeCube(double side, int n);
// A globe of slices x stacks quadrilaterals, triangles at the poles.
TriMesh MakeSphere(double radius, int slices, int stacks);
// A ring of the given radii, tilted towards the viewer so that its hole shows.
TriMesh MakeTorus(double ringRadius, double tubeRadius, int ringSteps, int tubeSteps);
// The classic teapot: its 32 bicubic patches, each cut into n x n quadrilaterals.
TriMesh MakeTeapot(int n, double size);

// p turned about the x axis: +y towards +z for a positive angle.
Vec3 RotateX(Vec3 p, double degrees);
