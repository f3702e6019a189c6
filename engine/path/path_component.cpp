/*
 * Turns edits into one stale flag: a path edit, a replaced path or a new tolerance all go through
 * OnBezierChanged(), and sharedPath() does the sampling when next called.
 */
#include "engine/path/path_component.h"

#include <utility>

namespace engine {

PathComponent::~PathComponent() { Detach(); }

void PathComponent::Detach() { m_bezierChanged.End(); }

void PathComponent::SetBezierPath(std::shared_ptr<BezierPath> path) {
  if (path == m_bezier) return;
  // The subscription ends before the handle is replaced, because dropping the last handle destroys
  // the old path along with its channel.
  Detach();
  m_bezier = std::move(path);
  if (m_bezier) m_bezierChanged = m_bezier->changed().Connect([this] { OnBezierChanged(); });
  OnBezierChanged();
}

void PathComponent::OnBezierChanged() {
  m_dirty = true;
  m_pathUpdated.Raise();
}

std::shared_ptr<const VertexPath> PathComponent::sharedPath() {
  if (m_dirty || !m_vertexPath) {
    m_vertexPath = m_bezier ? std::make_shared<const VertexPath>(*m_bezier, m_maxAngleError, m_minVertexSpacing)
                            : std::make_shared<const VertexPath>();
    m_dirty = false;
    ++m_rebuilds;
  }
  return m_vertexPath;
}

void PathComponent::SetMaxAngleError(float degrees) {
  m_maxAngleError = degrees;
  OnBezierChanged();
}

void PathComponent::SetMinVertexSpacing(float units) {
  m_minVertexSpacing = units;
  OnBezierChanged();
}

}  // namespace engine
