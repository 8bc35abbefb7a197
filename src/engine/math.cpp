#include "engine/math.h"

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // q = qy * qx * qz
  Quaternion qx = AngleAxis(ex, {1, 0, 0});
  Quaternion qy = AngleAxis(ey, {0, 1, 0});
  Quaternion qz = AngleAxis(ez, {0, 0, 1});
  return (qy * qx * qz).normalized();
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 a = axis.normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

static float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0;
  return d;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler() above (Y * X * Z order).
  float sinx = 2.0f * (w * x - y * z);
  sinx = sinx > 1 ? 1 : (sinx < -1 ? -1 : sinx);
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 o;
  float x = r.x, y = r.y, z = r.z, w = r.w;
  float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  o.m[0] = (1 - 2 * (yy + zz)) * s.x;
  o.m[1] = (2 * (xy + wz)) * s.x;
  o.m[2] = (2 * (xz - wy)) * s.x;
  o.m[3] = 0;
  o.m[4] = (2 * (xy - wz)) * s.y;
  o.m[5] = (1 - 2 * (xx + zz)) * s.y;
  o.m[6] = (2 * (yz + wx)) * s.y;
  o.m[7] = 0;
  o.m[8] = (2 * (xz + wy)) * s.z;
  o.m[9] = (2 * (yz - wx)) * s.z;
  o.m[10] = (1 - 2 * (xx + yy)) * s.z;
  o.m[11] = 0;
  o.m[12] = t.x;
  o.m[13] = t.y;
  o.m[14] = t.z;
  o.m[15] = 1;
  return o;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  Matrix4x4 o;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + r] * b.m[c * 4 + k];
      o.m[c * 4 + r] = s;
    }
  return o;
}

}  // namespace engine
