// Slot table behind Ref<T>: a slot's generation moves on when its object dies, so every handle
// to it reads as null from then on.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "px/object.h"

namespace px {
namespace {

using Slot = detail::SlotView;

struct SlotTable {
  std::vector<Slot> slots = std::vector<Slot>(1, Slot{nullptr, 1});  // slot 0 is the null handle
  std::vector<std::uint32_t> free;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

// What handles read: the table's slots where they are now.
void Publish(const SlotTable& t) {
  detail::g_slots = t.slots.data();
  detail::g_slotCount = static_cast<std::uint32_t>(t.slots.size());
}

}  // namespace

namespace detail {
const SlotView* g_slots = nullptr;
std::uint32_t g_slotCount = 0;
}  // namespace detail

Object::Object() {
  SlotTable& t = Table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{nullptr, 1});
    Publish(t);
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
