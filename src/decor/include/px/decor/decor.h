// Small behaviours designers put on scenery and menu objects: a turntable, move and turn effects,
// a panel that flies out and goes, random body and hair colours, a list of particle templates, the
// never-sleeping screen, and a few hooks that do nothing. None of them talks to the rest of the
// game or keeps saved state. Rates are per second of scaled time, so a paused game holds them.
#pragma once

#include <vector>

#include "px/binding.h"
#include "px/component.h"
#include "px/game_object.h"
#include "px/math.h"
#include "px/object.h"
#include "px/render.h"
#include "px/texture.h"

// Turntable: turns its object about the world's vertical axis, 5 degrees a second.
class GroundRotate : public px::Component {
 public:
  static constexpr float kDegreesPerSecond = 5.f;

  px::Transform* localTransform = nullptr;  // its own placement, cached when the scene starts

  void Start() override;
  void Update() override;
};

// Base of the mobile effects: caches its own placement and renderer when created.
class SOmobileFX_Abstract : public px::Component {
 public:
  px::Transform* _singleTransform = nullptr;
  px::Ref<px::MeshRenderer> _singleRenderer;  // none when the object draws nothing

  px::Transform& singleTransform() const { return *_singleTransform; }
  px::MeshRenderer* singleRenderer() const { return _singleRenderer.Get(); }

  void Awake() override;
};

// Slides its object along its own axes by `moveby` per second.
class SOmobileFX_MoveBy : public SOmobileFX_Abstract {
 public:
  px::Vector3 moveby{0.f};

  void Update() override;
};

// Turns its object about its own axes by `rotation` degrees per second.
class SOmobileFX_Rotate : public SOmobileFX_Abstract {
 public:
  px::Vector3 rotation{0.f};

  void Update() override;
};

// A panel that flies out: at the end of its fly-out animation it starts the default animation of
// `animatedObject` and is gone 2 s later.
class SOMobileFXFlyOutGUI : public px::Component {
 public:
  static constexpr float kLingerSeconds = 2.f;

  px::Ref<px::GameObject> animatedObject;

  static void Bind(px::BindTable& t);
  void FlyOutEnded();  // animation event
};

// Dresses a shared body and hair material in one texture picked at random from each list, when
// the scene starts. Every object wearing those materials changes with them.
class RandomMatColor : public px::Component {
 public:
  std::vector<px::TexturePtr> bodyColors;
  std::vector<px::TexturePtr> hairColors;
  px::MaterialPtr mat;
  px::MaterialPtr mathair;

  void Start() override;
};

// The particle effects a scene offers (dust, splashes, confetti); no behaviour of its own.
class FXBlock : public px::Component {
 public:
  std::vector<px::Prefab> particlePrefabs;
};

// Keeps the screen awake (and the desktop's screen saver off) while it lives. On a root object it
// stays for the whole run; on an object inside a scene it goes with that scene, and when the last
// one goes the screen may sleep again.
class NeverSleep : public px::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  static int Alive();  // how many hold the screen awake now
};

// Hooks that do nothing: an animation-end event and scene-start hooks kept for the scenes that
// carry them. They take no frame step, so they cost nothing per frame.
class enimation_complition : public px::Component {
 public:
  static void Bind(px::BindTable& t);
  void Start() override {}
  void endenim() {}
};

class TrafficData : public px::Component {
 public:
  void Start() override {}
};

class ButtonClickHandler : public px::Component {
 public:
  void Start() override {}
};
