/*
 * Projects points as seen by a camera on a sphere facing its centre. ProjectWithMatrix derives the
 * camera position from the view, so a matrix passed to it must come from that same view, as
 * ProjectPoint ensures.
 */
#include "graphics/Projector3D.h"

#include <cmath>

#include "graphics/TruncateToInt32.h"

void Projector3D::SphericalToPoint(OrbitView view, Point3D* out) {
    double r = view.radius;
    out->x = TruncateToInt32(r * std::cos(view.pitch) * std::sin(view.yaw));
    out->y = TruncateToInt32(r * std::sin(view.pitch));
    out->z = TruncateToInt32(r * std::cos(view.pitch) * std::cos(view.yaw));
}

OrbitView Projector3D::TurnView(OrbitView view, double dYaw, double dPitch) {
    view.yaw += dYaw;
    view.pitch += dPitch;
    return view;
}

void Projector3D::ProjectPoint(OrbitView view, Point3D* p) {
    double sy = std::sin(view.yaw), cy = std::cos(view.yaw);
    double sp = std::sin(view.pitch), cp = std::cos(view.pitch);
    const double m[9] = {cy, 0.0, -sy, sy * sp, -cp, cy * sp, sy * cp, sp, cy * cp};
    ProjectWithMatrix(m, view, p);
}

void Projector3D::ProjectWithMatrix(const double m[9], OrbitView view, Point3D* p) {
    Point3D camera;
    SphericalToPoint(view, &camera);
    double u = static_cast<double>(p->x) - camera.x;
    double v = static_cast<double>(p->y) - camera.y;
    double w = static_cast<double>(p->z) - camera.z;
    // k is the signed distance along the view axis in radii, negative in front of the camera. With
    // radius 100, yaw and pitch 0, point (10, 20, 0) gives k = -1, depth 1 and screen (-10, 20).
    double k = view.radius != 0 ? (u * m[6] + v * m[7] + w * m[8]) / view.radius : 0.0;
    if (k == 0.0 || !std::isfinite(k)) {
        p->screenX = 0;
        p->screenY = 0;
        p->depth = 0.0;
        return;
    }
    p->depth = -k;
    p->screenX = TruncateToInt32((u * m[0] + v * m[1] + w * m[2]) / k);
    p->screenY = TruncateToInt32((u * m[3] + v * m[4] + w * m[5]) / k);
}
