/*
 * Compares the node's position with the last reported one every frame and raises the move event
 * only when they differ.
 */
#include "game/terrain/path_node.h"

#include "engine/runtime/transform.h"

engine::Transform* PathNode::cTransform() {
  if (!_transform) _transform = transform();
  return _transform;
}

void PathNode::OnCreate() { _transform = transform(); }

void PathNode::OnFrame() {
  engine::Vector3 position = cTransform()->position();
  if (position == _pos) return;
  _pos = position;
  // Sibling 2 reports point 6.
  OnNodeMoved.Raise(cTransform()->GetSiblingIndex() * 3, _pos);
}

void PathNode::OnEdited() { OnNodePropertiesChanged.Raise(cTransform()->GetSiblingIndex(), scale, normalAngle); }
