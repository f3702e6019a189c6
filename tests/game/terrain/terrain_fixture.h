#pragma once
// Shared set-up for the track toolset tests: a path object with a PathCreator and a
// NodesPathGenerator, and a parent holding the nodes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/vector3.h"
#include "engine/path/path_creator.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/path_node.h"

class TrackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::GameObject* root = engine::GameObject::Create("Track");
    creator = root->AddComponent<engine::PathCreator>();
    generator = root->AddComponent<NodesPathGenerator>();
    nodesParent = engine::GameObject::Create("Nodes", root->transform())->transform();
    generator->nodesParent = nodesParent;
  }
  void TearDown() override { engine::Runtime::Reset(); }

  PathNode* AddNode(const engine::Vector3& position) {
    engine::GameObject* go = engine::GameObject::Create("Node", nodesParent);
    go->transform()->SetPosition(position);
    return go->AddComponent<PathNode>();
  }
  void AddNodes(const std::vector<engine::Vector3>& positions) {
    for (const engine::Vector3& p : positions) AddNode(p);
  }
  engine::BezierPath& bezier() { return *creator->bezierPath(); }

  engine::PathCreator* creator = nullptr;
  NodesPathGenerator* generator = nullptr;
  engine::Transform* nodesParent = nullptr;
};
