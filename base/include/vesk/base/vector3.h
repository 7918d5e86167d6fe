// The engine's three-float vector: the value type of conditions, actions and mouse movement.
#pragma once

#include <cmath>

namespace vesk {
namespace math {

/// A vector of three single-precision floats, stored as x, y, z and copied by value.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    /// The component-wise difference, left minus right.
    constexpr Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }

    /// The Euclidean length; exactly 0 for the zero vector.
    float length() const { return std::sqrt(x * x + y * y + z * z); }

    /// Exact component-wise comparison: a NaN component never compares equal.
    constexpr bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
    constexpr bool operator!=(const Vector3& other) const { return !(*this == other); }

    /// (0, 0, 0).
    static const Vector3 kZero;
};

inline constexpr Vector3 Vector3::kZero{0.0f, 0.0f, 0.0f};

}  // namespace math
}  // namespace vesk
