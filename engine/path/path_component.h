#pragma once
// PathComponent: the component that holds a Bézier path and the vertex path sampled from it. The
// vertex path is rebuilt on the next read after any change of the Bézier path, so a burst of
// edits costs one rebuild. Positions are used as they are: the path is not moved with the
// object's transform.
#include <memory>

#include "engine/core/channel.h"
#include "engine/path/bezier_path.h"
#include "engine/path/vertex_path.h"
#include "engine/runtime/component.h"

namespace engine {

class PathComponent : public Script {
 public:
  PathComponent() = default;
  ~PathComponent() override;

  bool executeAlways() const override { return true; }

  // The current Bézier path (null until one is set). Shared: its builder may keep and edit it.
  const std::shared_ptr<BezierPath>& bezierPath() const { return m_bezier; }
  void SetBezierPath(std::shared_ptr<BezierPath> path);

  // The vertex path of the current Bézier path (empty when there is none). sharedPath() is the
  // same path as a handle that stays valid after later rebuilds replace it.
  const VertexPath& path() { return *sharedPath(); }
  std::shared_ptr<const VertexPath> sharedPath();

  // Sampling tolerances: degrees of turn between vertices, world units between vertices.
  float maxAngleError() const { return m_maxAngleError; }
  void SetMaxAngleError(float degrees);
  float minVertexSpacing() const { return m_minVertexSpacing; }
  void SetMinVertexSpacing(float units);

  // Raised when the vertex path became stale (the Bézier path changed or was replaced).
  Channel<>& pathUpdated() { return m_pathUpdated; }
  // How often the vertex path was rebuilt; lets callers see that edits were coalesced.
  int rebuildCount() const { return m_rebuilds; }

 private:
  void OnBezierChanged();
  void Detach();

  std::shared_ptr<BezierPath> m_bezier;
  Subscription m_bezierChanged;
  std::shared_ptr<const VertexPath> m_vertexPath;
  bool m_dirty = true;
  float m_maxAngleError = 0.3f;
  float m_minVertexSpacing = 0.01f;
  int m_rebuilds = 0;
  Channel<> m_pathUpdated;
};

}  // namespace engine
