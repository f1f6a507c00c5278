// Registration by construction, for the small interfaces through which one part of the game
// reaches another without knowing its type (the level's choices, the drive gate, the truck's
// door): of the instances of `T` alive, the one made last is current, and destroying it leaves
// none current rather than the one before.
//
//   class TruckDoor : public px::Registered<TruckDoor> { ... };
//   if (TruckDoor* door = TruckDoor::Current()) ...
#pragma once

namespace px {

template <class T>
class Registered {
 public:
  static T* Current() { return static_cast<T*>(current_); }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;

 protected:
  Registered() { current_ = this; }
  ~Registered() {
    if (current_ == this) current_ = nullptr;
  }

 private:
  static inline Registered* current_ = nullptr;
};

}  // namespace px
