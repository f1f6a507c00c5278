// The vehicle kit's settings instance and the player's driving inputs: both live for the run of
// the program.
#include "px/kits/vehicle.h"

namespace px {

VehicleKitSettings* VehicleKitSettings::Get() {
  static VehicleKitSettings settings;
  return &settings;
}

VehicleInputs& VehicleInputs::Player() {
  static VehicleInputs inputs;
  return inputs;
}

}  // namespace px
