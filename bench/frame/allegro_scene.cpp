#include "allegro_scene.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

struct Depth {
    float z;
    int triangle;
};

int FarthestFirst(const void *p, const void *q)
{
    float a = static_cast<const Depth *>(p)->z, b = static_cast<const Depth *>(q)->z;
    return a > b ? -1 : a < b ? 1 : 0;
}

void StartAllegro()
{
    static bool started = false;
    if (started)
        return;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    started = true;
}

} // namespace

struct AllegroScene::Impl {
    PeerModel model;
    std::vector<float> normals; // unit point normals in model space
    std::vector<V3D_f> projected;
    std::vector<int> light;
    std::vector<Depth> order;
    BITMAP *target = nullptr;
    BITMAP *texture = nullptr;
    COLOR_MAP lightTable;
    int width, height;
    float scale, distance;
};

AllegroScene::AllegroScene(const PeerModel &model, const unsigned char *texels, int width, int height,
                           int zoom, double distance)
    : impl(new Impl)
{
    StartAllegro();
    impl->model = model;
    impl->width = width;
    impl->height = height;
    impl->distance = static_cast<float>(distance);
    impl->target = create_bitmap_ex(8, width, height);
    impl->texture = create_bitmap_ex(8, 256, 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            impl->texture->line[y][x] = texels[y * 256 + x];

    PALETTE grey;
    for (int i = 0; i < 256; i++)
        grey[i].r = grey[i].g = grey[i].b = static_cast<unsigned char>(i >> 2);
    create_light_table(&impl->lightTable, grey, 0, 0, 0, nullptr);

    // The projection of the viewer: the same zoom horizontally and vertically, centred.
    // Allegro's scale is half the viewport's width, so the rest goes into a scaling matrix.
    set_projection_viewport(0, (height - width) / 2, width, width);
    impl->scale = static_cast<float>(zoom) / (width / 2.0f);

    size_t numPoints = model.points.size() / 3;
    impl->normals.assign(model.points.size(), 0.0f);
    const std::vector<float> &p = model.points;
    for (size_t t = 0; t + 2 < model.triangles.size(); t += 3) {
        int a = model.triangles[t], b = model.triangles[t + 1], c = model.triangles[t + 2];
        float ux = p[b * 3] - p[a * 3], uy = p[b * 3 + 1] - p[a * 3 + 1], uz = p[b * 3 + 2] - p[a * 3 + 2];
        float vx = p[c * 3] - p[a * 3], vy = p[c * 3 + 1] - p[a * 3 + 1], vz = p[c * 3 + 2] - p[a * 3 + 2];
        float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len == 0.0f)
            continue;
        for (int corner : {a, b, c})
            for (int k = 0; k < 3; k++)
                impl->normals[corner * 3 + k] += n[k] / len;
    }
    for (size_t i = 0; i < numPoints; i++) {
        float *n = &impl->normals[i * 3];
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0.0f)
            for (int k = 0; k < 3; k++)
                n[k] /= len;
    }
    impl->projected.resize(numPoints);
    impl->light.resize(numPoints);
    impl->order.resize(model.triangles.size() / 3);
}

AllegroScene::~AllegroScene()
{
    destroy_bitmap(impl->target);
    destroy_bitmap(impl->texture);
    delete impl;
}

int AllegroScene::Frame(double ax, double ay, double az)
{
    Impl &s = *impl;
    clear_to_color(s.target, 128);

    // Allegro turns by binary angles, 256 to the circle.
    float rx = static_cast<float>(ax * 256.0 / 360.0), ry = static_cast<float>(ay * 256.0 / 360.0),
          rz = static_cast<float>(az * 256.0 / 360.0);
    MATRIX_f place, flip, transform, turn;
    get_transformation_matrix_f(&place, 1.0f, rx, ry, rz, 0.0f, 0.0f, s.distance);
    // Up is +y in the model, down on the screen.
    get_scaling_matrix_f(&flip, s.scale, -s.scale, 1.0f);
    matrix_mul_f(&place, &flip, &transform);
    get_rotation_matrix_f(&turn, rx, ry, rz);

    // The light of the viewer: from the front left, (1, 0, 1) / sqrt 2 against the normals
    // that face away from the eye; here the normals face outwards, so the sign turns.
    const float lx = -0.70710678f, lz = -0.70710678f;
    const std::vector<float> &p = s.model.points;
    size_t numPoints = s.projected.size();
    for (size_t i = 0; i < numPoints; i++) {
        float x, y, z;
        apply_matrix_f(&transform, p[i * 3], p[i * 3 + 1], p[i * 3 + 2], &x, &y, &z);
        V3D_f &v = s.projected[i];
        persp_project_f(x, y, z, &v.x, &v.y);
        v.z = z;
        float nx, ny, nz;
        apply_matrix_f(&turn, s.normals[i * 3], s.normals[i * 3 + 1], s.normals[i * 3 + 2], &nx, &ny, &nz);
        float d = nx * lx + nz * lz;
        s.light[i] = d <= 0.0f ? 0 : std::min(255, static_cast<int>(d * 255.0f));
    }

    int visible = 0;
    const std::vector<int> &t = s.model.triangles;
    for (size_t k = 0; k < s.order.size(); k++) {
        const V3D_f &a = s.projected[t[k * 3]], &b = s.projected[t[k * 3 + 1]],
                    &c = s.projected[t[k * 3 + 2]];
        if (polygon_z_normal_f(&a, &b, &c) <= 0.0f)
            continue;
        s.order[visible++] = {std::max({a.z, b.z, c.z}), static_cast<int>(k)};
    }
    std::qsort(s.order.data(), visible, sizeof(Depth), FarthestFirst);

    color_map = &s.lightTable;
    static const float U[3] = {255.0f, 0.0f, 255.0f}, V[3] = {0.0f, 255.0f, 255.0f};
    for (int k = 0; k < visible; k++) {
        int triangle = s.order[k].triangle;
        V3D_f corner[3];
        V3D_f *corners[3];
        for (int j = 0; j < 3; j++) {
            int point = t[triangle * 3 + j];
            corner[j] = s.projected[point];
            corner[j].u = U[j];
            corner[j].v = V[j];
            corner[j].c = static_cast<float>(s.light[point]);
            corners[j] = &corner[j];
        }
        polygon3d_f(s.target, POLYTYPE_ATEX_LIT, s.texture, 3, corners);
    }
    return visible;
}

unsigned char AllegroScene::Pixel(int x, int y) const
{
    return impl->target->line[y][x];
}
