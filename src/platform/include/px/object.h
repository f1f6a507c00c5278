// Scene objects and the generation-checked handles that refer to them.
// A handle to a destroyed object reads as null; using it where an object is required raises a
// SceneError, which the frame loop catches at the callback boundary and logs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <type_traits>

namespace px {

// A required object is unset or gone: a fault in the scene's data, not in the player's input.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readable name of a C++ type, for log lines ("GamePlay", "Text").
std::string TypeName(const std::type_info& type);

[[noreturn]] void ThrowMissing(const std::type_info& type);

// Base of everything that lives in a scene: game objects and their components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t SlotIndex() const { return slot_; }
  std::uint32_t SlotGeneration() const { return generation_; }
  // Unique for the run of the program; never reused.
  std::uint64_t InstanceId() const { return (std::uint64_t(generation_) << 32) | slot_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

namespace detail {
// The slot table as handles read it: where its slots are and how many (kept by object.cpp as the
// table grows), so that reading a handle is a few loads in the caller rather than a call.
struct SlotView {
  Object* object;
  std::uint32_t generation;
};
extern const SlotView* g_slots;
extern std::uint32_t g_slotCount;
inline Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= g_slotCount) return nullptr;
  const SlotView& s = g_slots[slot];
  return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

// Handle to a scene object or component. `if (ref)` is the presence check.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: handles are made from pointers everywhere in scene code
    if (p) {
      slot_ = static_cast<const Object*>(p)->SlotIndex();
      generation_ = static_cast<const Object*>(p)->SlotGeneration();
    }
  }
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (slot_ == 0) return nullptr;
    return static_cast<T*>(detail::Resolve(slot_, generation_));
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Require(); }
  T& operator*() const { return *Require(); }
  T* Require() const {
    T* p = Get();
    if (!p) ThrowMissing(typeid(T));
    return p;
  }
  void Reset() { slot_ = generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// Down-cast a handle; null when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace px
