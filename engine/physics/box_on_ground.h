#pragma once
// Module-internal: contacts between a box and a heightfield without the general convex-against-
// triangle search. Bullet's own path runs a GJK for every triangle under a box, which is most of
// a step with a few hundred loose crates on a hill. Here the box's corners are dropped onto the
// triangles under them and the ground's vertices inside the box push it out: the contacts of a
// box resting, sliding or tumbling on ground whose cells are not much smaller than the box.
// A ridge of the ground that crosses a box face between its corners without a vertex inside the
// box is not felt, so only boxes about as long as a ground cell or shorter (crates) and only
// bodies made of the box alone are handled, and of those only bodies of 5 kg or more: a light box
// pinned under the car's body escapes sideways under Bullet's test. The rest keep Bullet's test.
#include <btBulletCollisionCommon.h>

namespace engine {

// Makes the dispatcher use these contacts for such boxes against a heightfield, in both orders of
// the pair, and the configuration's own algorithm for every other box.
void UseBoxOnGroundContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

}  // namespace engine
