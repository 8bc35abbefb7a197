#include "engine/math.h"

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // The same turn is asked for again and again (a ball's spin each frame): the last answer
  // is kept, for the same bits of the angles (-0 and 0 differ in their sines).
  static thread_local bool kept = false;
  static thread_local float last[3];
  static thread_local Quaternion lastQ;
  const float now[3] = {ex, ey, ez};
  if (kept && std::memcmp(now, last, sizeof now) == 0) return lastQ;
  // q = qy * qx * qz
  Quaternion qx = AngleAxis(ex, {1, 0, 0});
  Quaternion qy = AngleAxis(ey, {0, 1, 0});
  Quaternion qz = AngleAxis(ez, {0, 0, 1});
  lastQ = (qy * qx * qz).normalized();
  std::memcpy(last, now, sizeof now);
  kept = true;
  return lastQ;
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

}  // namespace engine
