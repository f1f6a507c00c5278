// Slot table behind Ref<T>: a slot's generation moves on when its object dies, so every handle
// to it reads as null from then on.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "px/object.h"

namespace px {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the null handle
  std::vector<std::uint32_t> free;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.free.push_back(slot_);
}

namespace detail {
Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
  const SlotTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string out = (status == 0 && name) ? name.get() : type.name();
  if (out.rfind("px::", 0) == 0) out.erase(0, 4);
  return out;
}

void ThrowMissing(const std::type_info& type) {
  throw SceneError("required " + TypeName(type) + " is missing (unset or destroyed)");
}

}  // namespace px
