/*
 * Builds a course by moving one attach point, currentTransform, along a chain of spawned pieces,
 * and also holds the random jitter and the platform stretch that placed objects use. Reset drives
 * the build: it refills the pool, rewinds the attach point, removes the old pieces and adds the
 * new ones in course order. A piece that cannot be spawned is left out without moving the attach
 * point, so the next one joins the last good piece.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime/scene_object.h"
#include "game/components/utils.h"
#include "game/debug/data_holder.h"
#include "game/framework/list_extensions.h"
#include "game/framework/transform_extensions.h"
#include "game/placers/random_placer.h"
#include "game/placers/segment_holder.h"

using engine::Random;
using engine::SceneObject;
using engine::Vector3;
using Zestkit::Extensions::ListOrderExtensions;

void RandomPlacer::OnCreate() { Randomize(); }

// Works from the present position and turn, so repeated calls add up unless the caller sets the
// position again first.
void RandomPlacer::Randomize() {
  engine::Transform* t = transform();
  Vector3 p = t->position() + Utils::RandomModVector(RandomVector);
  const Vector3 u = Random::PointOnSphere();
  const float v = Random::value();
  p += u * v * PosRange;
  t->SetPosition(p);
  t->Rotate(Utils::RandomModVector(RandomRotate), engine::Space::Self);
}

void MidSegment::SetLength(float length) {
  if (engine::Transform* platform = Platform.get())
    Zestkit::Extensions::TransformScaleExtensions::SetLocalScaleZ(platform, length);
}

// Removes every Segment found in the scene, not just this holder's own, and builds nothing; the
// chain comes from Reset.
void SegmentHolder::OnCreate() {
  Inst = this;
  std::vector<Segment*> stale = engine::Object::FindAll<Segment>();
  Utils::DespawnList(&stale, true);
}

void SegmentHolder::Reset() {
  if (TestSegment.valid()) UseTestSegment = true;
  if (DataHolder::Data)
    MidSegmentLength = DataHolder::Data->MidSegmentLength;
  else
    engine::Log::Warning("SegmentHolder::no tuning data; MidSegmentLength stays " + std::to_string(MidSegmentLength));
  currentTemplateList = ListOrderExtensions::Shuffle(SegmentTemplateList);
  // Must be rewound before the first AddSegment, since it still refers to the end of the previous
  // chain.
  currentTransform = StartTransform;
  Utils::DespawnList(&SegmentList, true);
  AddSegment(StartSegment);
  // MaxSegs 5 gives 5 pairs, so 12 pieces with the start and end when all of them spawn.
  for (int i = 0; i < MaxSegs; ++i) {
    AddMidSegment();
    AddSegment(GetNextSegmentTemplate());
  }
  AddSegment(EndSegmentTemplate);
}

Segment* SegmentHolder::SpawnSegment(const engine::Template& segmentTemplate) {
  if (!segmentTemplate.valid()) {
    engine::Log::Error("SegmentHolder::" + name() + "::segment template missing");
    return nullptr;
  }
  SceneObject* go = Utils::SpawnObject(segmentTemplate, transform(), false);
  if (!go) return nullptr;
  Segment* s = go->Get<Segment>();
  if (!s) {
    engine::Log::Error("SegmentHolder::" + segmentTemplate.name + "::has no Segment");
    engine::Object::DestroyNow(go);
  }
  return s;
}

void SegmentHolder::Attach(Segment* s) {
  engine::Transform* piece = s->transform();
  // Without an attach point the chain starts at the holder itself.
  engine::Transform* at = currentTransform.get() ? currentTransform.get() : transform();
  const engine::Transform* entry = s->start.get() ? s->start.get() : piece;
  // Moves the piece so that its entry, not its pivot, lands on the attach point. Along one axis,
  // attach point 10, pivot 3 and entry 1 put the pivot at 12 and the entry at 10. The piece's
  // rotation is left alone.
  piece->SetPosition(at->position() + (piece->position() - entry->position()));
  currentTransform = s->end.get() ? s->end : engine::Ref<engine::Transform>(piece);
  SegmentList.emplace_back(s);
}

void SegmentHolder::AddSegment(const engine::Template& segmentTemplate) {
  if (Segment* s = SpawnSegment(segmentTemplate)) Attach(s);
}

void SegmentHolder::AddMidSegment() {
  Segment* s = SpawnSegment(MidSegmentTemplate);
  if (!s) return;
  // Stretch before attaching: scaling can move markers parented under the platform, and Attach
  // reads their positions.
  if (auto* mid = s->Get<MidSegment>()) mid->SetLength(MidSegmentLength);
  Attach(s);
}

engine::Template SegmentHolder::GetNextSegmentTemplate() {
  if (UseTestSegment) return TestSegment;
  if (currentTemplateList.empty()) currentTemplateList = ListOrderExtensions::Shuffle(SegmentTemplateList);
  if (currentTemplateList.empty()) return {};
  const int index = Random::Range(0, static_cast<int>(currentTemplateList.size()));
  // Copied out before the erase, which would invalidate a reference. Erasing prevents repeats
  // until the list runs out: three pool entries are refilled before the fourth draw, which may
  // pick the third piece again.
  engine::Template picked = currentTemplateList[static_cast<size_t>(index)];
  currentTemplateList.erase(currentTemplateList.begin() + index);
  return picked;
}
