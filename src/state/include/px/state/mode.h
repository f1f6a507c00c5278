// The game's two modes, as the preference "Modeselection" stores them: "Free" (the simple levels)
// and "helicopter". Anything else stored there is no mode: the screens that need one do nothing.
#pragma once

#include <optional>
#include <string_view>

#include "px/state/global_value.h"

enum class Mode { Free, helicopter };

inline std::optional<Mode> ParseMode(std::string_view stored) {
  if (stored == "Free") return Mode::Free;
  if (stored == "helicopter") return Mode::helicopter;
  return std::nullopt;
}
inline std::string_view ModeName(Mode mode) { return mode == Mode::helicopter ? "helicopter" : "Free"; }

// The mode the player chose last, if the stored value is one.
inline std::optional<Mode> SavedMode() { return ParseMode(px::PlayerPrefs::Get(keys::Modeselection)); }
inline void SaveMode(Mode mode) { px::PlayerPrefs::Set(keys::Modeselection, ModeName(mode)); }
