/*
 * Turns an object and what hangs under it into text that tests can compare. ShapeOf starts a
 * recursive walk that appends to one shared vector, then sorts and joins the lines, so sibling
 * order makes no difference.
 */
#include "px/test/looks.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "px/render.h"
#include "px/ui.h"

namespace px::test {
namespace {

void Collect(const GameObject& go, const Transform& root, std::vector<std::string>& out) {
  // An inactive child ends the walk here, so its whole subtree adds no lines.
  if (!go.ActiveSelf() && &go.transform() != &root) return;  // the object itself is looked at as if shown
  // Measured in the root's space, so moving the whole object changes nothing; with one decimal, a
  // shift from 2.00 to 2.04 doesn't show either.
  const Vector3 at = root.InverseTransformPoint(go.transform().Position());
  const std::string where = fmt::format("at ({:.1f},{:.1f},{:.1f})", at.x, at.y, at.z);
  if (const auto* r = go.GetComponent<MeshRenderer>(); r && r->Enabled() && r->mesh) {
    const Vector3 size = r->mesh->LocalBounds().extents * go.transform().LossyScale();
    out.push_back(fmt::format("mesh of {} triangles, {:.1f}x{:.1f}x{:.1f}, {}", r->mesh->TriangleCount(), size.x, size.y,
                              size.z, where));
  }
  const auto* rect = go.GetComponent<RectTransform>();
  const std::string box = rect ? fmt::format("{:.0f}x{:.0f} at ({:.0f},{:.0f})", rect->sizeDelta.x, rect->sizeDelta.y,
                                             rect->anchoredPosition.x, rect->anchoredPosition.y)
                               : std::string("filling its parent");
  // The sprite's address identifies the picture, so these lines compare only within one run of the
  // program. Of the colour, only a zero alpha matters.
  if (const auto* image = go.GetComponent<Image>(); image && image->Enabled() && image->color.a > 0.f)
    out.push_back(fmt::format("{} {}", image->sprite ? "picture " + std::to_string(reinterpret_cast<std::uintptr_t>(image->sprite.get()))
                                                     : std::string("plain panel"),
                              box));
  if (const auto* text = go.GetComponent<Text>(); text && text->Enabled() && !text->GetText().empty())
    out.push_back(fmt::format("text \"{}\" {}", text->GetText(), box));
  for (const Transform* child : go.transform().Children()) Collect(child->gameObject(), root, out);
}

}  // namespace

std::string ShapeOf(const GameObject& object) {
  std::vector<std::string> lines;
  Collect(object, object.transform(), lines);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace px::test
