// Vectors, rotations and colours for scene code. World axes: +Y up, +Z forward, +X right.
// Angles in the scene API are degrees; quaternion helpers follow the same convention.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace px {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color Yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }
  friend bool operator==(const Color&, const Color&) = default;
};

namespace vec {
inline constexpr Vector3 Zero{0.f, 0.f, 0.f};
inline constexpr Vector3 One{1.f, 1.f, 1.f};
inline constexpr Vector3 Up{0.f, 1.f, 0.f};
inline constexpr Vector3 Down{0.f, -1.f, 0.f};
inline constexpr Vector3 Forward{0.f, 0.f, 1.f};
inline constexpr Vector3 Back{0.f, 0.f, -1.f};
inline constexpr Vector3 Right{1.f, 0.f, 0.f};
inline constexpr Vector3 Left{-1.f, 0.f, 0.f};
}  // namespace vec

namespace quat {
inline Quaternion Identity() { return Quaternion(1.f, 0.f, 0.f, 0.f); }
// Quaternion from its components, in x, y, z, w order.
inline Quaternion FromXYZW(float x, float y, float z, float w) { return Quaternion(w, x, y, z); }
// Rotation by Euler angles in degrees: about Z, then X, then Y.
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
// Euler angles in degrees (each in 0..360) of a rotation, inverse of Euler().
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float angleDeg, const Vector3& axis);
// Rotation whose forward (+Z) looks along `forward` with +Y as close to `up` as it can.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec::Up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace quat

namespace mathf {
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.f;
inline constexpr float Rad2Deg = 180.f / Pi;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
  if (target - current > maxDelta) return current + maxDelta;
  if (current - target > maxDelta) return current - maxDelta;
  return target;
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace mathf

}  // namespace px
