// Single-instance base of components that must exist once per program (or per scene): the first
// one registered stays, later ones remove their own object, and `Ins` finds or makes one on
// demand. The registration is a handle, so a registered object destroyed with its scene reads
// as none.
#pragma once

#include <typeinfo>

#include "px/component.h"
#include "px/game_object.h"
#include "px/object.h"

template <class T>
class Singleton : public px::Component {
 public:
  bool isPersisitent = false;  // the registered object survives scene changes

  // The registered object; with none, the first active one in the loaded scenes, else a new
  // object named after T holding a new one (which lives only as long as the current scene).
  static T* Ins() {
    if (T* registered = _instance.Get()) return registered;
    if (T* found = px::FindObjectOfType<T>()) {
      _instance = found;
      return found;
    }
    px::GameObject* holder = px::GameObject::Create(px::TypeName(typeid(T)));
    T* made = holder->AddComponent<T>();
    _instance = made;
    return made;
  }

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (_instance && _instance.Get() != self) {
      px::Destroy(&gameObject());  // the first one registered wins
      return;
    }
    _instance = self;
    if (isPersisitent) px::DontDestroyOnLoad(&gameObject());
  }

  void OnDestroy() override {
    if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
  }

 protected:
  inline static px::Ref<T> _instance;
};
