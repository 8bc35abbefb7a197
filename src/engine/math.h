// Small vector, rotation and colour types with the names game code expects.
// Angles are in degrees at the API, like the rest of the game's tuning values.
#pragma once
#include <cmath>
#include <cstring>
#include <cstdint>

namespace engine {

inline constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
inline constexpr float kRad2Deg = 180.0f / 3.14159265358979f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Compares components exactly, with no tolerance, so results of different calculations may
  // differ in the last bit.
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Vectors of length 1e-6 or less become zero instead of being divided by almost nothing; (3,0,4)
  // becomes (0.6,0,0.8). Callers must allow for a zero result.
  Vector3 normalized() const { float m = magnitude(); return m > 1e-6f ? *this / m : zero(); }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of arguments sets the sign: Cross(right, up) is forward, and swapping them gives the
  // opposite vector.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    // Clamping t keeps the result between the end points; it never extrapolates.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // Returning the target itself avoids overshoot and lets callers test for arrival with ==. The
    // second test also avoids dividing by a tiny length. From (0,0,0) to (10,0,0) with maxDelta 3,
    // the first step gives (3,0,0).
    if (m <= maxDelta || m < 1e-6f) return target;
    return cur + d / m * maxDelta;
  }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// A rotation, expected to have unit length; the default value is no turn. The constructor does not
// normalize, so callers that pass raw components must do so.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {}; }
  // Rotation about z, then x, then y (the usual order for Euler angles in degrees).
  static Quaternion Euler(float ex, float ey, float ez);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  Vector3 eulerAngles() const;
  // Order matters: (a * b) turns a vector by b first and then by a.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const;
  // This is the conjugate, which equals the inverse only at unit length. Normalize first if the
  // value may have drifted.
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // An all-zero quaternion has no direction, so it becomes the identity.
    return m > 0 ? Quaternion{x / m, y / m, z / m, w / m} : Quaternion{};
  }
  // q and -q are the same rotation but compare unequal here.
  constexpr bool operator==(const Quaternion&) const = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // Maps 0 to 0 and 255 to 1 without clamping, so values outside that range give components
  // outside 0 to 1.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  constexpr bool operator==(const Color&) const = default;
  // Alpha is blended like the other channels, and colour is not premultiplied by it.
  static Color Lerp(Color a, Color b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

// Column-major 4x4 matrix, enough for transforms and projection.
struct Matrix4x4 {
  // Row r of column c is m[c * 4 + r], so the translation sits in m[12] to m[14]. The default is
  // the identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static inline Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  inline Matrix4x4 operator*(const Matrix4x4& o) const;
  // Applies the translation but ignores the bottom row and does no perspective divide, so it suits
  // affine matrices and not a projection.
  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Leaves out the translation, as directions and offsets have no position. Scale still applies,
  // so a unit vector may change length.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

// Inline: the transforms of a busy scene build and multiply a hundred of these a frame.
inline Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  // Scales first, then rotates, then translates. The rotation terms assume a unit quaternion;
  // another length would distort the axes.
  Matrix4x4 o;
  float x = r.x, y = r.y, z = r.z, w = r.w;
  float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  // Each column is a rotated axis times its scale. For 90 degrees about z, zz and wz are both 0.5,
  // so with s.x = 2 the first column is (0, 2, 0): x turns into y.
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

// Column by column, four rows at once: each element is still 0 + a0*b0 + a1*b1 + a2*b2 +
// a3*b3 added up in that order, so the result is the same to the bit as one element at a time.
inline Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  typedef float F4 __attribute__((vector_size(16)));
  F4 a[4];
  // Copied rather than cast, because m is only aligned for floats while F4 needs 16 bytes. Each
  // a[k] is then column k.
  std::memcpy(a, m, sizeof a);
  Matrix4x4 o;
  for (int c = 0; c < 4; ++c) {
    F4 s = F4{} + 0.0f;
    // Column c of the result is the sum of this matrix's columns, weighted by column c of b. In a
    // product the right-hand matrix therefore acts on a point first.
    for (int k = 0; k < 4; ++k) s = s + a[k] * b.m[c * 4 + k];
    std::memcpy(&o.m[c * 4], &s, sizeof s);
  }
  return o;
}

namespace Mathf {
// Expects lo <= hi. The lower bound is tested first, and a NaN passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0, 1); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Landing exactly on the target stops the value swinging around it: from 2 to 10 in steps of 3
  // gives 5, 8, 10.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
inline float Abs(float v) { return std::fabs(v); }
// Rounds towards negative infinity, where a bare cast would drop the fraction: -1.5 gives -2, not
// -1. The result must fit an int.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace Mathf

}  // namespace engine
