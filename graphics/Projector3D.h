#pragma once
// Points on a sphere around the origin and their perspective projection
// onto the screen of a camera that sits on the sphere looking at the centre.

#include <cstdint>

struct OrbitView {
    int32_t radius = 0;
    int32_t reserved = 0;  // carried along, never read
    double yaw = 0.0;      // radians
    double pitch = 0.0;    // radians
};

struct Point3D {
    int32_t x = 0, y = 0, z = 0;
    int32_t screenX = 0, screenY = 0;
    double depth = 0.0;
};

class Projector3D {
public:
    // The point of the sphere the view looks from:
    // x = r cos(pitch) sin(yaw), y = r sin(pitch), z = r cos(pitch) cos(yaw),
    // each truncated. Only x, y and z of out change.
    static void SphericalToPoint(OrbitView view, Point3D* out);
    static OrbitView TurnView(OrbitView view, double dYaw, double dPitch);
    // Builds the camera matrix of the view and projects p with it.
    static void ProjectPoint(OrbitView view, Point3D* p);
    // Sets p's screen position and depth. A view of radius 0, or a point in
    // the camera's own plane, has no projection: p gets screen (0, 0) and
    // depth 0.
    static void ProjectWithMatrix(const double m[9], OrbitView view, Point3D* p);
};
