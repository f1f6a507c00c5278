// The screen "MainScene" shows when the level's record is missing or bad.
#pragma once

#include <string>

#include "px/binding.h"
#include "px/component.h"
#include "px/render.h"

namespace px::content::mainscene {

class LevelUnavailable : public Component {
 public:
  std::string reason;  // the file and the field at fault
  static void Bind(BindTable& t);
  void Back();  // to the main menu
};

void BuildLevelUnavailable(const std::string& reason);

}  // namespace px::content::mainscene
