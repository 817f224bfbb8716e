#pragma once

// A rotation as w, x, y, z. The camera keeps it unit length up to the drift of
// the trackball steps, which it renormalises every 128 compositions.
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static Quaternion multiply(const Quaternion& a, const Quaternion& b);
    // The axis is taken as given, not normalised.
    static Quaternion fromAxisAngle(float angle, float ax, float ay, float az);
    void normalize();
    // Column-major for glMultMatrixf.
    void toMatrix(float m[16]) const;
};
