// Rotation helpers in the scene's convention: degrees, Euler order Z then X then Y.
#include <algorithm>
#include <cmath>

#include "px/math.h"

namespace px {

// The rightmost factor acts first, so z turns before x and x before y. With (0, 90, 90), the right
// vector goes to up by z and then stays there, as the y turn leaves up unchanged.
Quaternion quat::Euler(float xDeg, float yDeg, float zDeg) {
  const Quaternion qx = glm::angleAxis(xDeg * mathf::Deg2Rad, vec::Right);
  const Quaternion qy = glm::angleAxis(yDeg * mathf::Deg2Rad, vec::Up);
  const Quaternion qz = glm::angleAxis(zDeg * mathf::Deg2Rad, vec::Forward);
  return glm::normalize(qy * qx * qz);
}

Vector3 quat::ToEuler(const Quaternion& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; with columns m[col][row].
  const float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin would give NaN.
  float x = std::asin(mathf::Clamp(sx, -1.f, 1.f));
  float y = 0.f, z = 0.f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Close to 90 degrees of pitch, y and z turn about the same axis and only their combination is
    // known. All of it goes to y: (90, 30, 10) reads back as about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float rad) {
    float d = rad * mathf::Rad2Deg;
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    // Keeps a tiny negative angle, such as -0.0001, from reading as almost 360.
    if (d >= 359.9995f) d = 0.f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion quat::AngleAxis(float angleDeg, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len == 0.f) return Identity();
  return glm::angleAxis(angleDeg * mathf::Deg2Rad, axis / len);
}

Quaternion quat::LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
  const float flen = glm::length(forwardIn);
  if (flen < 1e-6f) return Identity();
  const Vector3 f = forwardIn / flen;
  Vector3 r = glm::cross(upIn, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right vector perpendicular to forward will do.
    r = glm::cross(std::abs(f.y) < 0.99f ? vec::Up : vec::Forward, f);
  }
  r = glm::normalize(r);
  // Recomputed from the other two axes, so the matrix stays orthonormal when upIn is not
  // perpendicular to forward.
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quaternion quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, mathf::Clamp01(t)));
}

float quat::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from taking
  // acos out of its domain.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * std::acos(d) * mathf::Rad2Deg;
}

Quaternion quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 0.f) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3; a limit beyond the angle ends
  // exactly at t = 1.
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of exp(-x), the decay of a critically damped spring.
  const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to maxSpeed * smoothTime bounds the speed; t below is the nearer target
  // that results.
  change = Clamp(change, -maxChange, maxChange);
  const float t = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = t + (change + temp) * e;
  // On passing the real target, the result stops there and the velocity becomes zero.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = (out - target) / std::max(deltaTime, 1e-6f);
  }
  return out;
}

}  // namespace px
