/*
 * Gives each test a fresh scene with one track object and a node holder, plus helpers that fill
 * the holder with nodes. The raw pointers are set in SetUp and own nothing, so they hold good only
 * until the next runtime reset.
 */
#pragma once
// Shared set-up for the track toolset tests: a path object with a PathComponent and a
// NodesPathGenerator, and a parent holding the nodes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/vector3.h"
#include "engine/path/path_component.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/path_node.h"

class TrackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::SceneObject* root = engine::SceneObject::Create("Track");
    creator = root->Add<engine::PathComponent>();
    generator = root->Add<NodesPathGenerator>();
    nodesParent = engine::SceneObject::Create("Nodes", root->transform())->transform();
    // Points the generator at the same holder AddNode uses as parent, so nodes a test adds later
    // land under the transform it was given here.
    generator->nodesParent = nodesParent;
  }
  void TearDown() override { engine::Runtime::Reset(); }

  PathNode* AddNode(const engine::Vector3& position) {
    engine::SceneObject* go = engine::SceneObject::Create("Node", nodesParent);
    go->transform()->SetPosition(position);
    return go->Add<PathNode>();
  }
  void AddNodes(const std::vector<engine::Vector3>& positions) {
    for (const engine::Vector3& p : positions) AddNode(p);
  }
  engine::BezierPath& bezier() { return *creator->bezierPath(); }

  engine::PathComponent* creator = nullptr;
  NodesPathGenerator* generator = nullptr;
  engine::Transform* nodesParent = nullptr;
};
