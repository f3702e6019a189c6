#pragma once
// LooseProp: marks a prop that stands on a kinematic body until the car's crash volume touches
// it, and is then knocked loose instead of ending the drive (flags, signs, cones). The mark is
// what the crash rule asks for, so renaming a prop never changes what crashes the car.
#include "engine/runtime/component.h"

class LooseProp : public engine::Component {};
