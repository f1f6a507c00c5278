// Jump fences of the horse levels (jumps.cpp): posts, knockable rods and the judging trigger,
// and the one bonus line that a clean jump shows.
#pragma once

#include "parts.h"
#include "px/actors/obstacles.h"

namespace px::content::mainscene {

// What every fence of the scene shares: where a clean jump shows, and the put-back control that
// sets the fences up again.
struct JumpKit {
  Ref<BonusBanner> banner;
  Ref<Button> putBack;
};

// The bonus line, centred above the play view; after the panels (the put-back control).
JumpKit BuildJumpKit(Parts& parts);

// A fence across the way at `at`, facing `yawDeg` (the way the horse jumps it): two posts and
// `rods` bars (1 or 2; the top one at about 1 m), the obstacle's trigger around them.
GameObject* BuildJumpFence(Transform* parent, const JumpKit& kit, const Vector3& at, float yawDeg, int rods = 2,
                           float width = 3.6f);

}  // namespace px::content::mainscene
