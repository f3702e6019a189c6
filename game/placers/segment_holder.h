#pragma once
// SegmentHolder: assembles a course under itself from ready-made pieces: a start piece, then
// MaxSegs pairs of a stretched middle piece and a piece drawn from the pool, then an end piece,
// each attached where the previous one ends. Pool pieces do not repeat until all were used.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "game/placers/segment.h"

class SegmentHolder : public engine::Script {
 public:
  float DestroyDist = 20.0f;  // metres; kept for authored data
  std::vector<engine::Template> SegmentTemplateList;
  engine::Template StartSegment;
  engine::Ref<engine::Transform> StartTransform;
  static inline engine::Ref<SegmentHolder> Inst;
  int MaxSegs = 5;
  engine::Template TestSegment;
  engine::Template MidSegmentTemplate;
  engine::Template EndSegmentTemplate;
  float MidSegmentLength = 15.0f;  // local z scale of each middle platform

  void OnCreate() override;
  // Builds a new chain, replacing the previous one (an authoring command).
  void Reset() override;
  void AddSegment(const engine::Template& segmentTemplate);
  void AddMidSegment();

  const std::vector<engine::Ref<Segment>>& segments() const { return SegmentList; }
  bool usesTestSegment() const { return UseTestSegment; }

 private:
  engine::Template GetNextSegmentTemplate();
  // Spawns a piece under the holder; null (logged) when it cannot be built or has no Segment.
  Segment* SpawnSegment(const engine::Template& segmentTemplate);
  void Attach(Segment* segment);

  std::vector<engine::Template> currentTemplateList;
  std::vector<engine::Ref<Segment>> SegmentList;
  engine::Ref<engine::Transform> currentTransform;
  bool UseTestSegment = false;
};
