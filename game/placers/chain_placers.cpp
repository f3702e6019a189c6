/*
 * Builds physics chains of props: a snake's sections between an optional head and tail, and a
 * rope's links between two bodies. Both builds clear the earlier props first, then walk from the
 * start of the chain and connect each prop's joint to the body before it. The snake build also
 * refills the list of section transforms, which SetTransformOnPath reads to place a target along
 * the body, so that call does nothing useful until a build has run. Between builds, each section's
 * physics step enforces the leash that Link stored on it.
 */
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/six_axis_joint.h"
#include "engine/runtime/scene_object.h"
#include "game/components/utils.h"
#include "game/components/utils_render.h"
#include "game/placers/rope_placer.h"
#include "game/placers/snake_placer.h"
#include "game/placers/snake_section.h"

using engine::SceneObject;
using engine::SixAxisJoint;
namespace math = engine::math;
using engine::Quaternion;
using engine::RigidBody;
using engine::Vector3;

namespace {

RigidBody* EnsureBody(SceneObject* go) {
  RigidBody* rb = go->Get<RigidBody>();
  return rb ? rb : go->Add<RigidBody>();
}

// Joins `go` to `body` by its joint and, for a section, by its leash of `spacing` plus margin.
void Link(SceneObject* go, RigidBody* body, float spacing) {
  if (auto* joint = go->Get<SixAxisJoint>()) joint->SetConnectedBody(body);
  if (auto* section = go->Get<SnakeSection>()) {
    section->prevNode = body;
    section->maxDist = section->margin + spacing;
  }
}

}  // namespace

void SnakePlacer::PlaceObjects() {
  // Sections may have been moved out from under the placer, so they are destroyed by list.
  for (auto& section : sectionList)
    if (SceneObject* go = section.get()) engine::Object::DestroyNow(go);
  sectionList.clear();
  ClearObjects();

  const Vector3 u = ConnectionVector.normalized();
  RigidBody* head = Head.get();
  RigidBody* tail = Tail.get();
  // Without a head the chain starts at the local origin. With a head at z = 0, u = +z,
  // HeadInterval 1 and SectionInterval 0.5, the sections sit at z = 1, 1.5 and 2.
  const Vector3 h = head ? head->transform()->localPosition() + u * HeadInterval : Vector3::zero();
  // The tail takes one extra step after the sections: with 5 sections it is step 5 and is linked
  // to section 4.
  const int steps = SectionCount + (tail ? 1 : 0);
  // GetTemplate needs a non-empty list. With no sections wanted the list may be empty, and the
  // tail is still placed.
  if (SectionCount > 0 && TemplateList.empty()) {
    engine::Log::Warning("SnakePlacer::" + name() + "::no section templates");
    return;
  }
  for (int i = 0; i < steps; ++i) {
    SceneObject* go = nullptr;
    if (i < SectionCount) {
      go = Utils::SpawnObject(GetTemplate(), transform(), false);
      if (!go) return;
      go->SetShown(true);
      engine::Transform* t = go->transform();
      // The facing is set in world space, so the placer's rotation is applied here; the position
      // below is local and must not include it.
      t->SetForward(transform()->rotation() * ConnectionVector);
      t->SetLocalPosition(h + u * SectionInterval * static_cast<float>(i));
      t->SetLocalScale(t->localScale() * SectionSize);
      sectionList.emplace_back(go);
    } else {
      go = tail->sceneObject();
      // Without sections the tail follows straight on from the head.
      const Vector3 last = sectionList.empty() ? h : sectionList.back()->transform()->localPosition();
      go->transform()->SetLocalPosition(last + u * TailInterval);
    }
    // The body must exist before the next step, which connects its own node to this one.
    EnsureBody(go);
    if (i > 0) {
      // Each earlier step added exactly one section or ended the build, so index i - 1 is present.
      Link(go, sectionList[static_cast<size_t>(i - 1)]->Get<RigidBody>(), SectionInterval);
    } else if (head) {
      Link(go, head, HeadInterval);
    }
  }

  if (SectionMat)
    for (auto& section : sectionList) UtilsRender::SetMat(section.get(), SectionMat);
  if (HeadMat && head) UtilsRender::SetMat(head->sceneObject(), HeadMat);
  if (TailMat && tail) UtilsRender::SetMat(tail->sceneObject(), TailMat);

  jointTransformList.clear();
  for (auto& section : sectionList) jointTransformList.emplace_back(section->transform());
}

void SnakePlacer::SetTransformOnPath(engine::Transform* target, float r) {
  if (!target || jointTransformList.size() < 2) return;
  // One destroyed section leaves the target where it is.
  for (auto& entry : jointTransformList)
    if (!entry) return;
  // With 5 sections and r = 0.3, a is 1.2: the target lies 0.2 of the way from section 1 to
  // section 2. At r = 1 both indexes are 4, so neither passes the end.
  const float a = static_cast<float>(jointTransformList.size() - 1) * math::Clamp01(r);
  const int lo = math::FloorToInt(a);
  const int hi = math::CeilToInt(a);
  const float f = a - static_cast<float>(lo);
  engine::Transform* from = jointTransformList[static_cast<size_t>(lo)].get();
  engine::Transform* to = jointTransformList[static_cast<size_t>(hi)].get();
  const Vector3 position = Vector3::Lerp(from->position(), to->position(), f);
  // The rotations are rebuilt from the forward directions and world up, so a section's roll is not
  // passed on to the target.
  const Quaternion rotation = Quaternion::Lerp(Quaternion::LookRotation(from->forward(), Vector3::up()),
                                               Quaternion::LookRotation(to->forward(), Vector3::up()), f);
  target->SetPositionAndRotation(position, rotation);
}

void SnakeSection::OnCreate() { rb = Get<RigidBody>(); }

void SnakeSection::OnPhysicsStep() {
  RigidBody* self = rb.get();
  RigidBody* prev = prevNode.get();
  if (!self || !prev) return;
  const Vector3 d = prev->position() - self->position();
  // Pulls the section back onto a sphere around the previous node. With prev at x = 0, this
  // section at x = 3 and maxDist 2, it moves to x = 2; nearer sections are left to the joint.
  if (d.magnitude() > maxDist) self->MovePosition(prev->position() - d.normalized() * maxDist);
}

void RopePlacer::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty()) return;
  RigidBody* startBody = StartBody.get();
  RigidBody* endBody = EndBody.get();
  if (!startBody || !endBody) {
    engine::Log::Warning("RopePlacer::" + name() + "::start or end body missing");
    return;
  }
  const Vector3 start = startBody->transform()->position();
  const Vector3 d = endBody->transform()->position() - start;
  const Vector3 dn = d.normalized();
  RigidBody* prev = startBody;
  if (LinkCount > 0) {
    // The links share what the gaps leave: 10 m with 4 links and spacing 0.4 gives (10 - 1.2) / 4
    // = 2.2 m each, centred at 1.1, 3.7, 6.3 and 8.9.
    const float length =
        (d.magnitude() - LinkSpacing * static_cast<float>(LinkCount - 1)) / static_cast<float>(LinkCount);
    // Each build overwrites y, while x and z keep their set thickness. The length is used directly
    // as a scale, which fits a template one unit tall.
    LinkScale.y = length;
    for (int i = 0; i < LinkCount; ++i) {
      SceneObject* go = Utils::SpawnObject(GetTemplate(), transform(), false);
      if (!go) continue;
      engine::Transform* t = go->transform();
      t->SetPosition(start + dn * (length * 0.5f + (length + LinkSpacing) * static_cast<float>(i)));
      t->SetUp(dn);
      t->SetLocalScale(LinkScale);
      if (auto* joint = go->Get<SixAxisJoint>()) {
        joint->SetConnectedBody(prev);
        // The link's up axis points towards the end body, so its lower end, at -0.5 in local
        // units, faces the previous link.
        joint->SetAnchor({0, -0.5f, 0});
      }
      prev = go->Get<RigidBody>();
    }
  }
  // Closes the chain. With no links prev is still the start body, so the two ends are joined
  // directly.
  if (auto* joint = endBody->Get<SixAxisJoint>()) joint->SetConnectedBody(prev);
}
