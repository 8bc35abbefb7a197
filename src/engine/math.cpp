#include "engine/math.h"

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // The same few turns are asked for again and again (the balls' spins, dials turning each
  // frame): the last few answers are kept, for the same bits of the angles (-0 and 0 differ
  // in their sines).
  struct Kept {
    float angles[3];
    Quaternion q;
  };
  constexpr int kKept = 4;
  static thread_local Kept kept[kKept];
  static thread_local int count = 0, next = 0;
  const float now[3] = {ex, ey, ez};
  for (int i = 0; i < count; ++i)
    if (std::memcmp(now, kept[i].angles, sizeof now) == 0) return kept[i].q;
  // q = qy * qx * qz
  Quaternion qx = AngleAxis(ex, {1, 0, 0});
  Quaternion qy = AngleAxis(ey, {0, 1, 0});
  Quaternion qz = AngleAxis(ez, {0, 0, 1});
  Kept& k = kept[next];
  k.q = (qy * qx * qz).normalized();
  std::memcpy(k.angles, now, sizeof now);
  next = (next + 1) % kKept;
  count = count < kKept ? count + 1 : kKept;
  return k.q;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 a = axis.normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  // No turn (most of an Euler turn's three): the sine of ±0 is ±0 and its cosine 1, exactly.
  float s = h == 0 ? h : std::sin(h);
  return {a.x * s, a.y * s, a.z * s, h == 0 ? 1.0f : std::cos(h)};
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
