// Operations a component publishes by name, for scene wiring of buttons and events, animation
// events and delayed calls ("ShowAd" after 0.25 s). Each class lists its operations once:
//
//   static void Bind(BindTable& t) {
//     t.Op("StartGame", &GamePlay::StartGame);
//     t.Op("CameraHandler", &GamePlay::CameraHandler);   // one bool argument
//   }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "px/object.h"

namespace px {

class Component;
class GameObject;
class Routine;

// The argument a scene wires to an operation: none, int, float, string, bool or an object.
using Arg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

namespace detail {
bool ArgTo(const Arg& a, int& out);
bool ArgTo(const Arg& a, float& out);
bool ArgTo(const Arg& a, bool& out);
bool ArgTo(const Arg& a, std::string& out);
bool ArgTo(const Arg& a, GameObject*& out);
bool ArgTo(const Arg& a, Ref<GameObject>& out);
void StartRoutineOn(Component& host, Routine&& r);
[[noreturn]] void ThrowBadArg(std::string_view op);
}  // namespace detail

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class BindTable {
 public:
  using Fn = std::function<void(Component&, const Arg&)>;

  template <class C, class R>
  void Op(std::string name, R (C::*f)()) {
    Add(std::move(name), [f](Component& self, const Arg&) { Call<R>(self, [&] { return (static_cast<C&>(self).*f)(); }); });
  }
  template <class C, class R, class A>
  void Op(std::string name, R (C::*f)(A)) {
    using Plain = std::remove_cvref_t<A>;
    std::string opName = name;
    Add(std::move(name), [f, opName](Component& self, const Arg& arg) {
      Plain value{};
      if (!detail::ArgTo(arg, value)) detail::ThrowBadArg(opName);
      Call<R>(self, [&] { return (static_cast<C&>(self).*f)(value); });
    });
  }

  const Fn* Find(std::string_view name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
  }
  bool Empty() const { return ops_.empty(); }

 private:
  template <class R, class F>
  static void Call(Component& self, F&& f) {
    if constexpr (std::is_same_v<R, Routine>) {
      detail::StartRoutineOn(self, f());
    } else {
      f();
    }
  }
  void Add(std::string name, Fn fn) { ops_.insert_or_assign(std::move(name), std::move(fn)); }
  std::unordered_map<std::string, Fn, StringHash, std::equal_to<>> ops_;
};

}  // namespace px
