#include "camera/Quaternion.h"

#include <cmath>

Quaternion Quaternion::multiply(const Quaternion& a, const Quaternion& b)
{
    Quaternion r;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    r.x = a.w * b.x + a.x * b.w - a.y * b.z + a.z * b.y;
    r.y = a.w * b.y + a.x * b.z + a.y * b.w - a.z * b.x;
    r.z = a.w * b.z - a.x * b.y + a.y * b.x + a.z * b.w;
    return r;
}

Quaternion Quaternion::fromAxisAngle(float angle, float ax, float ay, float az)
{
    const float s = std::sin(angle / 2.0f);
    return Quaternion{std::cos(angle / 2.0f), s * ax, s * ay, s * az};
}

void Quaternion::normalize()
{
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length > 0.0f) {
        w /= length;
        x /= length;
        y /= length;
        z /= length;
    }
}

void Quaternion::toMatrix(float m[16]) const
{
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - w * z);
    m[2] = 2.0f * (x * z + w * y);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y + w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z - w * x);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z - w * y);
    m[9] = 2.0f * (y * z + w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}
