#pragma once
// ObjectPlacerBase: base of the prop placers. A placer creates props from its template list as
// its own children and lays them out by a shape rule in PlaceObjects(). In the authoring tools it
// rebuilds when `Active` is ticked (or every frame with `AlwaysActive`); in a running game it
// builds once on creation when `PlaceOnStartGameplay` is set.
#include <vector>

#include "engine/reflect/enum_info.h"
#include "engine/runtime/component.h"
#include "engine/runtime/template.h"

ENGINE_ENUM(TemplateSelectionMethod, Sequential = 0, Random = 1);

class ObjectPlacerBase : public engine::Script {
 public:
  std::vector<engine::Template> TemplateList;
  bool PlaceOnStartGameplay = false;
  bool AlwaysActive = false;
  TemplateSelectionMethod SelectMethod = TemplateSelectionMethod::Sequential;
  bool Active = true;

  // Placers are authoring tools: their rebuild trigger runs while a scene is edited.
  bool executeAlways() const override { return true; }

  void OnCreate() override;
  void OnFrame() override;

  // Clears the placer's children; every shape placer then builds its arrangement.
  virtual void PlaceObjects();

  int createdCount() const { return objectsCreatedCount; }

  // Every placer of the loaded scenes, inactive ones included, builds its children afresh (the
  // authoring command that bakes placers into a level). Returns how many rebuilt.
  static int RebuildAll();

 protected:
  // Destroys every direct child of the placer's object at once.
  void ClearObjects();
  // Random: a uniform pick. Sequential: the entry after the last one this placer picked; the
  // count runs on across rebuilds. Callers make sure the list is not empty.
  virtual const engine::Template& GetTemplate();
  // Random: a uniform pick; Sequential: entry `index` mod the list's size. For placers whose
  // sequential order restarts with each build.
  const engine::Template& PickTemplate(int index);

  int objectsCreatedCount = 0;
};
