// Animation playback: state time, transitions by parameter, cross-fades, events, pose writing.
#include "px/animation.h"

#include <cmath>

#include "px/engine/engine.h"
#include "px/log.h"
#include "px/time.h"

namespace px {
namespace {

// Plays keyframe clips on a tree of bones, either through a state machine (Animator) or straight
// from a clip list (Animation). Each frame, Update advances the time, fires the events passed on
// the way, samples a pose and writes it to bones found by name, mixed with the outgoing pose while
// a fade runs. State time counts seconds for a single clip but whole cycles for a blend of clips,
// and code touching it must know which. Bones are looked up depth-first and remembered through
// weak references, so destroyed ones are searched for again.
Transform* FindBone(Transform& root, const std::string& name) {
  for (Transform* c : root.Children()) {
    if (c->gameObject().Name() == name) return c;
    if (Transform* deeper = FindBone(*c, name)) return deeper;
  }
  return nullptr;
}

// An empty or dead entry counts as unknown and the tree is searched again, so a bone that is added
// or rebuilt later is still found.
Transform* CachedBone(std::unordered_map<std::string, Ref<GameObject>>& cache, Transform& root, const std::string& name) {
  auto it = cache.find(name);
  if (it != cache.end()) {
    if (GameObject* go = it->second.Get()) return &go->transform();
  }
  Transform* t = FindBone(root, name);
  cache[name] = t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>();
  return t;
}

// The bone at `at` in a pose, from the last pose's bones in the same order when the name matches
// (a clip names its bones alike every frame), else found by name and kept there.
template <class Find>
Transform* PoseBone(std::vector<std::pair<std::string, Ref<GameObject>>>& kept, std::size_t at, const std::string& name,
                    Find&& find) {
  // Comparing the name at the same position spares a hash lookup for every bone in every frame.
  if (at < kept.size() && kept[at].first == name)
    if (GameObject* go = kept[at].second.Get()) return &go->transform();
  Transform* t = find();
  if (at >= kept.size()) kept.resize(at + 1);
  kept[at] = {name, t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>()};
  return t;
}

// A looping clip wraps (2.5 s into a 1 s clip reads 0.5), and others hold their last moment. The
// length check keeps fmod from dividing by zero.
float ClipTime(const AnimationClip& clip, float t) {
  if (clip.length <= 0.f) return 0.f;
  if (clip.loop) return std::fmod(t, clip.length);
  return std::min(t, clip.length);
}

// Writes `pose` blended over `previous` with weight w of the new pose.
template <class BoneFn>
void WritePose(const Pose& pose, const Pose& previous, float w, BoneFn&& bone) {
  // Bones that appear only in `previous` are not written and stay as they are.
  for (const BonePose& b : pose) {
    Transform* t = bone(b.bone);
    if (!t) continue;
    const BonePose* from = nullptr;
    // At full weight the old pose cannot show, so the search through it is skipped.
    if (w < 1.f)
      for (const BonePose& p : previous)
        if (p.bone == b.bone) from = &p;
    if (from) {
      t->SetLocalRotation(glm::slerp(from->rotation, b.rotation, w));
      // When the old pose has no position for this bone, the blend starts from where the bone
      // stands now.
      if (b.setPosition) t->SetLocalPosition(mathf::Lerp(from->setPosition ? from->position : t->LocalPosition(), b.position, w));
    } else {
      t->SetLocalRotation(b.rotation);
      if (b.setPosition) t->SetLocalPosition(b.position);
    }
  }
}

// `a` mixed towards `b` by k, into `out`; bones in one pose only keep that pose's placement.
void BlendPoses(const Pose& a, const Pose& b, float k, Pose& out) {
  // `out` is emptied first, so it must not be the same object as `a` or `b`.
  out.clear();
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Poses usually list bones in the same order, so the same index is tried before a full search.
    const BonePose* other = i < b.size() && b[i].bone == a[i].bone ? &b[i] : nullptr;
    if (!other)
      for (const BonePose& p : b)
        if (p.bone == a[i].bone) other = &p;
    BonePose m = a[i];
    if (other) {
      m.rotation = glm::slerp(a[i].rotation, other->rotation, k);
      if (a[i].setPosition && other->setPosition) m.position = glm::mix(a[i].position, other->position, k);
      else if (other->setPosition) m = *other;
    }
    out.push_back(std::move(m));
  }
  // Adds the bones found only in `b`, so the result covers both poses.
  for (const BonePose& p : b) {
    bool seen = false;
    for (const BonePose& q : a) seen = seen || q.bone == p.bone;
    if (!seen) out.push_back(p);
  }
}

// Fires the events later than `from` and no later than `to`. Leaving out the start means that an
// event landing exactly on a frame's end is not fired again by the next frame.
void FireEvents(Component& self, const AnimationClip& clip, float from, float to) {
  if (clip.events.empty() || to <= from) return;
  for (const auto& e : clip.events) {
    bool hit = false;
    if (clip.loop && clip.length > 0.f) {
      const float a = std::fmod(from, clip.length), span = to - from;
      // Distance forward from `from` to the event, wrapped over the loop. With length 1, a step
      // from 0.9 to 1.1 and an event at 0.05, it is 0.15, within the 0.2 step, so the event fires.
      // One event fires at most once per call.
      const float d = std::fmod(e.time - a + clip.length, clip.length);
      hit = d > 0.f && d <= span;
    } else {
      hit = e.time > from && e.time <= to;
    }
    if (!hit) continue;
    engine::ForEachComponent(self.gameObject(), "animation event", [&](Component& c) {
      // Components without an operation of that name are passed over, so an event may have several
      // listeners or none.
      if (c.HasOperation(e.op)) c.Call(e.op);
    });
  }
}

}  // namespace

// The pointer leads into `states`, so it holds only until that list changes.
const AnimatorController::State* AnimatorController::Find(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Creates a missing parameter, unlike the getters below, which leave the set unchanged.
Animator::Param& Animator::ParamNamed(std::string_view name) {
  auto it = params_.find(name);
  if (it == params_.end()) it = params_.emplace(std::string(name), Param{}).first;
  return it->second;
}

// A missing parameter, or one holding another type, reads as false; the other getters likewise
// fall back to zero or false.
bool Animator::GetBool(std::string_view name) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return false;
}
float Animator::GetFloat(std::string_view name) const {
  auto it = params_.find(name);
  if (it == params_.end()) return 0.f;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return 0.f;
}
int Animator::GetInteger(std::string_view name) const {
  auto it = params_.find(name);
  if (it == params_.end()) return 0;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return 0;
}
bool Animator::TriggerSet(std::string_view name) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  if (auto* t = std::get_if<Trigger>(&it->second)) return t->set;
  return false;
}
// Does nothing when the name is unknown or belongs to a parameter that is not a trigger.
void Animator::ConsumeTrigger(std::string_view name) {
  auto it = params_.find(name);
  if (it != params_.end())
    if (auto* t = std::get_if<Trigger>(&it->second)) t->set = false;
}

bool Animator::HasState(std::string_view state) const { return controller && controller->Find(state); }

void Animator::Enter(const AnimatorController::State& s, float fade) {
  // From one blend to another the cycle goes on where it was, so a walk that turns into a run
  // keeps its feet in step.
  const AnimatorController::State* from = controller ? controller->Find(current_) : nullptr;
  // Both states must be blends, since only then is time_ counted in cycles on both sides;
  // otherwise the new state starts at 0.
  const bool inStep = from && !from->blend.empty() && !s.blend.empty();
  const float phase = inStep ? time_ : 0.f;
  // Must come before current_ and time_ are overwritten, because the fade records the state being
  // left and its time.
  fade_.Start(current_, !current_.empty(), time_, fade);
  current_ = s.name;
  time_ = phase;
  ++changes_;
}

// Finds the two neighbouring clips around the parameter and how far it lies between them. With
// thresholds 0, 2 and 6, a value of 3 gives the clips at 2 and 6 with k = 0.25. Beyond either end
// both sides are the same clip. Thresholds must rise along the list; a state without a blend gives
// null sides.
Animator::Mix Animator::Weights(const AnimatorController::State& s) const {
  Mix m;
  if (s.blend.empty()) return m;
  const float p = GetFloat(s.blendParameter);
  m.a = m.b = &s.blend.front();
  if (p <= s.blend.front().threshold) return m;
  m.a = m.b = &s.blend.back();
  for (std::size_t i = 0; i + 1 < s.blend.size(); ++i) {
    const auto& lo = s.blend[i];
    const auto& hi = s.blend[i + 1];
    if (p <= hi.threshold) {
      m.a = &lo;
      m.b = &hi;
      // Two equal thresholds would divide by zero, so the upper clip is taken whole.
      m.k = hi.threshold > lo.threshold ? (p - lo.threshold) / (hi.threshold - lo.threshold) : 1.f;
      break;
    }
  }
  return m;
}

// Cycles per second, from the mixed length of the two clips: lengths of 1 s and 0.5 s mixed evenly
// give 0.75 s, or about 1.33 cycles.
float Animator::CycleRate(const AnimatorController::State& s) const {
  const Mix m = Weights(s);
  if (!m.a || !m.a->clip || !m.b->clip) return 0.f;
  const float length = mathf::Lerp(m.a->clip->length, m.b->clip->length, m.k);
  float rate = length > 0.f ? 1.f / length : 0.f;
  if (s.matchSpeed) {
    // The speed the mixed clips stand for. Between thresholds it equals the parameter and the rate
    // is unchanged; past a last threshold of 4, a value of 8 doubles the rate.
    const float made = mathf::Lerp(m.a->threshold, m.b->threshold, m.k);
    // Slowed to a shuffle when nearly still, and no faster than the legs can plausibly go.
    if (made > 0.f) rate *= mathf::Clamp(GetFloat(s.blendParameter) / made, 0.2f, 2.5f);
  }
  return rate;
}

// Does not empty `out`, so callers clear it first. A state with nothing to sample leaves it empty,
// which ApplyPose checks for.
void Animator::Sample(const AnimatorController::State& s, float time, Pose& out) {
  if (s.blend.empty()) {
    if (s.clip && s.clip->sample) s.clip->sample(ClipTime(*s.clip, time), out);
    return;
  }
  const Mix m = Weights(s);
  if (!m.a || !m.a->clip || !m.b->clip || !m.a->clip->sample || !m.b->clip->sample) return;
  // Both clips are read at the same fraction of their own length, so strides of different duration
  // stay aligned.
  const float cycle = time - std::floor(time);
  if (m.a == m.b || m.k <= 0.f) {
    m.a->clip->sample(cycle * m.a->clip->length, out);
    return;
  }
  if (m.k >= 1.f) {
    m.b->clip->sample(cycle * m.b->clip->length, out);
    return;
  }
  scratchA_.clear();
  scratchB_.clear();
  m.a->clip->sample(cycle * m.a->clip->length, scratchA_);
  m.b->clip->sample(cycle * m.b->clip->length, scratchB_);
  BlendPoses(scratchA_, scratchB_, m.k, out);
}

ClipPtr Animator::CurrentClip() const {
  const AnimatorController::State* s = controller ? controller->Find(current_) : nullptr;
  if (!s) return nullptr;
  if (s->blend.empty()) return s->clip;
  const Mix m = Weights(*s);
  if (!m.a) return nullptr;
  // The heavier side of the blend stands for the whole, so events come from one clip and do not
  // fire twice.
  return m.k < 0.5f ? m.a->clip : m.b->clip;
}

void Animator::Play(std::string_view state) { CrossFade(state, 0.f); }

// An unknown name is logged and the current state goes on. Naming the current single-clip state
// restarts it, whereas Animation::CrossFade lets a playing clip run on.
void Animator::CrossFade(std::string_view state, float fadeSeconds) {
  const AnimatorController::State* s = controller ? controller->Find(state) : nullptr;
  if (!s) {
    Log::Error("{}: no animation state \"{}\"", DebugName(), state);
    return;
  }
  Enter(*s, fadeSeconds);
}

// Enters the default state only when there is no state yet, so disabling and enabling again
// resumes where it was.
void Animator::OnEnable() {
  if (current_.empty() && controller && !controller->defaultState.empty())
    if (auto* s = controller->Find(controller->defaultState)) Enter(*s, 0.f);
}

// Gives a controller assigned after OnEnable its default state too.
void Animator::Start() { OnEnable(); }

Transform* Animator::Bone(const std::string& name) { return CachedBone(bones_, transform(), name); }

void Animator::Update() {
  if (!controller) return;
  const float dt = Time::DeltaTime() * speed;
  const AnimatorController::State* state = controller->Find(current_);
  if (!state) return;
  // Transitions: the first one whose condition holds.
  for (const auto& tr : controller->transitions) {
    // An empty `from` matches every state. A transition to the current state is skipped, or a
    // condition that stays true would restart it each frame.
    if ((!tr.from.empty() && tr.from != current_) || tr.to == current_ || !tr.when || !tr.when(*this)) continue;
    if (const auto* to = controller->Find(tr.to)) {
      Enter(*to, tr.fade);
      state = to;
    }
    break;
  }
  // Taken after the transitions, so events are measured on the new state's clock, not the old
  // one's.
  const float before = time_;
  if (!state->blend.empty()) {
    // Time in cycles; the heavier clip's events at its own times.
    time_ += dt * state->speed * CycleRate(*state);
    // Event times are in seconds, so cycles are multiplied by the clip's length.
    if (ClipPtr c = CurrentClip()) FireEvents(*this, *c, before * c->length, time_ * c->length);
  } else {
    time_ += dt * state->speed;
    if (state->clip) FireEvents(*this, *state->clip, before, time_);
  }
  // Checked after the events, so one placed at the very end of the clip still fires before the
  // state is left.
  if (state->blend.empty() && state->clip && !state->clip->loop && time_ >= state->clip->length && !state->exitTo.empty())
    if (const auto* next = controller->Find(state->exitTo)) {
      Enter(*next, state->exitFade);
      state = next;
    }
  if (fade_.Running()) {
    fade_.left -= dt;
    const AnimatorController::State* prev = controller->Find(fade_.previous);
    // The outgoing state keeps moving during the fade, in its own unit: cycles for a blend,
    // seconds otherwise.
    fade_.previousTime += prev && !prev->blend.empty() ? dt * prev->speed * CycleRate(*prev) : dt;
  }
  ApplyPose(dt);
}

void Animator::ApplyPose(float) {
  const AnimatorController::State* state = controller->Find(current_);
  if (!state) return;
  pose_.clear();
  Sample(*state, time_, pose_);
  // Without a new pose, the bones keep their last placement.
  if (pose_.empty()) return;
  float w = 1.f;
  previousPose_.clear();
  if (fade_.Blends()) {
    if (const auto* prev = controller->Find(fade_.previous)) {
      Sample(*prev, fade_.previousTime, previousPose_);
      // The weight drops below full only if the old state gave a pose to mix with.
      if (!previousPose_.empty()) w = fade_.NewWeight();
    }
  }
  std::size_t i = 0;
  // `i` stays in step with the pose because WritePose asks for each entry's bone exactly once, in
  // order.
  WritePose(pose_, previousPose_, w, [&](const std::string& n) { return PoseBone(poseBones_, i++, n, [&] { return Bone(n); }); });
}

// Clip player

ClipPtr Animation::Find(std::string_view name) const {
  for (const auto& c : clips)
    if (c && c->name == name) return c;
  return nullptr;
}

Transform* Animation::Bone(const std::string& name) { return CachedBone(bones_, transform(), name); }

// Prefers the named default clip, then the first in the list, and returns false when there is
// neither.
bool Animation::Play() {
  if (!defaultClip.empty()) return Play(defaultClip);
  if (!clips.empty() && clips.front()) return Play(clips.front()->name);
  return false;
}

bool Animation::Play(std::string_view clip) { return CrossFade(clip, 0.f); }

bool Animation::CrossFade(std::string_view clip, float fadeSeconds) {
  ClipPtr c = Find(clip);
  if (!c) {
    Log::Error("{}: no animation clip \"{}\"", DebugName(), clip);
    return false;
  }
  if (current_ == c && playing_) return true;  // already playing: keep its time
  fade_.Start(current_, current_ != nullptr, time_, fadeSeconds);
  current_ = c;
  time_ = 0.f;
  // Also revives a stopped clip, which starts again from 0 because the check above lets only a
  // playing one keep its time.
  playing_ = true;
  return true;
}

void Animation::Stop() { playing_ = false; }

void Animation::Start() {
  if (playAutomatically && !playing_) Play();
}

void Animation::Update() {
  if (!playing_ || !current_) return;
  const float dt = Time::DeltaTime();
  const float before = time_;
  time_ += dt;
  FireEvents(*this, *current_, before, time_);
  // Playback ends here, but the rest of this call still runs, so the clip's last pose is written
  // before updates stop.
  if (!current_->loop && time_ >= current_->length) playing_ = false;
  if (fade_.Running()) {
    fade_.left -= dt;
    fade_.previousTime += dt;
  }
  if (!current_->sample) return;
  pose_.clear();
  current_->sample(ClipTime(*current_, time_), pose_);
  previousPose_.clear();
  float w = 1.f;
  // Missing samplers or a finished fade leave w at 1, and the new pose is written unmixed.
  if (fade_.previous && fade_.previous->sample && fade_.Blends()) {
    fade_.previous->sample(ClipTime(*fade_.previous, fade_.previousTime), previousPose_);
    w = fade_.NewWeight();
  }
  std::size_t i = 0;
  WritePose(pose_, previousPose_, w, [&](const std::string& n) { return PoseBone(poseBones_, i++, n, [&] { return Bone(n); }); });
}

}  // namespace px
