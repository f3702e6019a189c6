#pragma once
// The drivable car templates. Every car has the same shape: a root with the rigid body, the
// vehicle controller, four wheels and PlayerControls; a trigger relay around the car (finish,
// off-course and zoom contacts) and one on the roof and nose (crashes); a camera target; the
// finish camera rig; upgrade particle systems; and an animator that takes the three upgrade
// triggers. Cars differ in their model, colour and mass. The look comes from the car's model
// (its "Body" node and the four "Wheel_.." nodes with their rims); without a readable model the
// car is drawn from primitive boxes and cylinders in its colours.
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {
class SceneObject;
}

namespace cars {

struct CarLook {
  std::string templateName;  // the name the car table refers to
  engine::Color body;
  engine::Color cabin;
  float mass = 1200.0f;  // kilograms
  std::string model;     // .glb under the assets folder
};

// The roster's cars, in car-table order.
const std::vector<CarLook>& Roster();

// Builds one car at the origin of the active scene and returns its root.
engine::SceneObject* BuildCar(const CarLook& look);

// Registers every car of the roster with the template registry (again after a registry clear).
void RegisterCarTemplates();

}  // namespace cars
