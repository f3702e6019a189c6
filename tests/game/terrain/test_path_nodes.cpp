/*
 * Checks that a bezier path follows the child nodes of a parent object. On its first frame the
 * generator collects the children and builds a path with one anchor for each. From then on a moved
 * node raises an event carrying its point index and position, an edited node raises another, and
 * the generator applies both to the path. Moves are noticed during a frame, so the tests change a
 * transform, step the runtime and only then read the path. Adding or destroying a child leads to a
 * rebuilt path and new subscriptions.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/path/bezier_path.h"
#include "terrain_fixture.h"

using engine::LogCapture;
using engine::Object;
using engine::Runtime;
using engine::Vector3;

namespace {

const std::vector<Vector3> kNodes = {{0, 0, 0}, {20, 0, 5}, {40, 2, 0}, {60, 0, 10}};
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

using PathNodesTest = TrackFixture;

TEST_F(PathNodesTest, FirstFrameBuildsAnOpenPathThroughTheNodesInChildOrder) {
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  ASSERT_NE(creator->bezierPath(), nullptr);
  EXPECT_FALSE(bezier().isClosed());
  ASSERT_EQ(bezier().NumAnchorPoints(), 4);
  // Anchors sit at every third point because two control points lie between neighbours, so node 3
  // is point 9.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(bezier().GetPoint(3 * k), kNodes[static_cast<size_t>(k)]);
  ASSERT_EQ(generator->GetNodes().size(), 4u);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(generator->GetNodes()[static_cast<size_t>(k)].get(),
              nodesParent->GetChild(k)->sceneObject()->Get<PathNode>());
  // The nodes span 60 units along x alone, so a path that also bends in y and z must be longer.
  EXPECT_GT(creator->path().length(), 60.0f);
}

TEST_F(PathNodesTest, MovingNodeKMovesOnlyPointThreeK) {
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // This has to be a copy, since the path's own points change during the step below.
    std::vector<Vector3> before = bezier().points();
    Vector3 target = kNodes[static_cast<size_t>(k)] + Vector3(1, 3, -2);
    nodesParent->GetChild(k)->SetPosition(target);
    Runtime::Step(kFrame);
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(bezier().GetPoint(3 * j), j == k ? target : before[static_cast<size_t>(3 * j)]) << j;
    // The sampled path must have been refreshed too, not just the bezier points it is made from.
    EXPECT_LT(Vector3::Distance(creator->path().GetClosestPointOnPath(target), target), 1e-3f);
    // The node goes back to its place so that the next pass starts from the original layout.
    nodesParent->GetChild(k)->SetPosition(kNodes[static_cast<size_t>(k)]);
    Runtime::Step(kFrame);
  }
}

TEST_F(PathNodesTest, EditingANodeSetsItsAnchorAngleFirstThenScale) {
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  std::vector<std::pair<float, float>> seen;  // (angle, scale) of anchor 2 at each change
  // The listener records the state at each change, which makes the order of the two setters
  // visible. Angle first gives (30, 1) and then (30, 2.5), while scale first would begin with (0,
  // 2.5).
  bezier().changed().Add([&] { seen.emplace_back(bezier().GetAnchorNormalAngle(2), bezier().GetAnchorScale(2)); });
  PathNode* node = nodesParent->GetChild(2)->sceneObject()->Get<PathNode>();
  node->normalAngle = 30.0f;
  node->scale = 2.5f;
  // The edit reaches the path inside this call, with no frame step needed.
  node->OnEdited();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(30.0f, 1.0f));
  EXPECT_EQ(seen[1], std::make_pair(30.0f, 2.5f));
  for (int k : {0, 1, 3}) {
    EXPECT_EQ(bezier().GetAnchorNormalAngle(k), 0.0f);
    EXPECT_EQ(bezier().GetAnchorScale(k), 1.0f);
  }
}

TEST_F(PathNodesTest, AddingOrDeletingANodeRebuildsOnceAndResubscribesEveryNodeOnce) {
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  // A count of 0 would mean that node's edits are lost, and 2 that each one is applied twice.
  auto expectSubscribedOnce = [&] {
    for (const auto& node : generator->GetNodes()) {
      ASSERT_NE(node.get(), nullptr);
      EXPECT_EQ(node->OnNodeMoved.count(), 1);
      EXPECT_EQ(node->OnNodePropertiesChanged.count(), 1);
    }
  };
  expectSubscribedOnce();

  // The old address serves only for comparison and is never dereferenced, as the rebuild may free
  // the object.
  const engine::BezierPath* first = creator->bezierPath().get();
  AddNode({80, 0, 0});
  Runtime::Step(kFrame);
  EXPECT_NE(creator->bezierPath().get(), first);
  EXPECT_EQ(bezier().NumAnchorPoints(), 5);
  EXPECT_EQ(bezier().GetPoint(12), Vector3(80, 0, 0));
  expectSubscribedOnce();
  const engine::BezierPath* second = creator->bezierPath().get();
  Runtime::Step(kFrame);
  // A frame with the same set of nodes must keep the path object, not build an equal one.
  EXPECT_EQ(creator->bezierPath().get(), second);

  Object::Destroy(nodesParent->GetChild(1)->sceneObject());
  Runtime::Step(kFrame);  // destroyed at the end of this frame
  Runtime::Step(kFrame);
  EXPECT_EQ(bezier().NumAnchorPoints(), 4);
  // With node 1 gone, the node at kNodes[2] moves up to slot 1 and so becomes point 3.
  EXPECT_EQ(bezier().GetPoint(3), kNodes[2]);
  EXPECT_EQ(generator->GetNodes().size(), 4u);
  expectSubscribedOnce();
  // A reconnect re-subscribes without doubling up.
  generator->ReconnectNodes();
  expectSubscribedOnce();
}

TEST_F(PathNodesTest, ReconnectBringsEveryAnchorBackInLineWithTheNodes) {
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  // Changes made while nothing listened: the path drifted and the nodes were edited silently.
  bezier().MovePoint(3, {100, 100, 100});
  bezier().SetAnchorScale(0, 9.0f);
  for (int k = 0; k < 4; ++k) {
    PathNode* node = nodesParent->GetChild(k)->sceneObject()->Get<PathNode>();
    node->scale = 1.0f + static_cast<float>(k);
    node->normalAngle = 10.0f * static_cast<float>(k);
  }
  // No frame is stepped after this call, so the checks see just what the reconnect itself writes.
  // Node 3, for example, must give scale 4 and angle 30.
  generator->ReconnectNodes();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bezier().GetPoint(3 * k), kNodes[static_cast<size_t>(k)]);
    EXPECT_EQ(bezier().GetAnchorScale(k), 1.0f + static_cast<float>(k));
    EXPECT_EQ(bezier().GetAnchorNormalAngle(k), 10.0f * static_cast<float>(k));
  }
}

TEST_F(PathNodesTest, WithoutNodesNothingIsBuiltUntilInitRunsAgain) {
  Runtime::Step(kFrame);
  EXPECT_EQ(creator->bezierPath(), nullptr);
  AddNodes(kNodes);
  // The first frame found no nodes, and later frames do not pick up the ones added since.
  Runtime::Step(kFrame);
  EXPECT_EQ(creator->bezierPath(), nullptr);
  // Init builds the path at once, without waiting for a frame.
  generator->Init();
  ASSERT_NE(creator->bezierPath(), nullptr);
  EXPECT_EQ(bezier().NumAnchorPoints(), 4);
}

TEST_F(PathNodesTest, DebugLogging) {
  generator->debugScript = true;
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  // Capturing starts after the first frame, so messages from the initial build are not counted.
  LogCapture log;
  nodesParent->GetChild(1)->SetPosition({21, 0, 5});
  Runtime::Step(kFrame);
  nodesParent->GetChild(1)->sceneObject()->Get<PathNode>()->OnEdited();
  AddNode({90, 0, 0});
  Runtime::Step(kFrame);
  EXPECT_TRUE(log.Contains("Update Path"));
  // One edit logs once, even though it changes both the angle and the scale.
  EXPECT_EQ(log.Count("Update properties"), 1);
  EXPECT_EQ(log.Count("Re-Generating Path"), 1);

  generator->debugScript = false;
  log.Clear();
  nodesParent->GetChild(1)->SetPosition({22, 0, 5});
  Runtime::Step(kFrame);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(PathNodesTest, BadChainsAreReportedNotFatal) {
  {
    AddNode({5, 0, 5});
    LogCapture log;
    Runtime::Step(kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // a path needs two anchors
    // The path object exists even with a single anchor, so the move that follows has something to
    // be applied to and must not crash.
    EXPECT_EQ(bezier().NumSegments(), 0);
    nodesParent->GetChild(0)->SetPosition({6, 0, 5});
    Runtime::Step(kFrame);
  }
  {
    // A child without a PathNode keeps its slot empty and is reported.
    engine::SceneObject::Create("Stray", nodesParent)->transform()->SetPosition({30, 0, 0});
    LogCapture log;
    Runtime::Step(kFrame);
    EXPECT_TRUE(log.ContainsFragment("has no PathNode"));
    // The node from the block above is still a child, so the stray object is slot 1. It gets an
    // anchor but a null node entry, which keeps slot numbers and anchor numbers in step.
    ASSERT_EQ(generator->GetNodes().size(), 2u);
    EXPECT_EQ(generator->GetNodes()[1].get(), nullptr);
    EXPECT_EQ(bezier().NumAnchorPoints(), 2);
    // Reconnecting has to step over the null entry.
    generator->ReconnectNodes();
  }
}

TEST_F(PathNodesTest, NodesOutlivingTheirGeneratorDoNotCallIntoIt) {
  AddNodes(kNodes);
  Runtime::Step(kFrame);
  // Destruction is immediate here, so the subscriptions can be checked without a frame in between.
  Object::DestroyNow(generator);
  for (int k = 0; k < 4; ++k) {
    PathNode* node = nodesParent->GetChild(k)->sceneObject()->Get<PathNode>();
    EXPECT_EQ(node->OnNodeMoved.count(), 0);
    EXPECT_EQ(node->OnNodePropertiesChanged.count(), 0);
  }
  nodesParent->GetChild(2)->SetPosition({0, 50, 0});
  Runtime::Step(kFrame);
  // Node 2 moved to y = 50, but with no listener its anchor, point 6, keeps the old position.
  EXPECT_EQ(bezier().GetPoint(6), kNodes[2]);
}

TEST_F(PathNodesTest, ANodeReportsMovesOnlyWhenItsPositionChanges) {
  struct Case {
    Vector3 start;
    // A start 1e-6 from the origin expects no event, so the position comparison must tolerate tiny
    // differences.
    int firstFrameRaises;
  };
  // _pos starts at zero: a node away from the origin reports once on its first frame.
  for (Case c : {Case{{0, 0, 0}, 0}, Case{{5, 0, 0}, 1}, Case{{0, 0, 1e-6f}, 0}}) {
    PathNode* node = AddNode(c.start);
    std::vector<std::pair<int, Vector3>> raised;
    node->OnNodeMoved.Add([&](int index, Vector3 pos) { raised.emplace_back(index, pos); });
    Runtime::Step(kFrame);
    EXPECT_EQ(static_cast<int>(raised.size()), c.firstFrameRaises) << c.start.x;
    Runtime::Step(kFrame);
    EXPECT_EQ(static_cast<int>(raised.size()), c.firstFrameRaises) << c.start.x;
    node->transform()->SetPosition(c.start + Vector3(0, 2, 0));
    Runtime::Step(kFrame);
    ASSERT_EQ(static_cast<int>(raised.size()), c.firstFrameRaises + 1);
    // The event carries a point index, not a node index. Nodes from earlier cases stay in the
    // scene, so the three cases expect 0, 3 and 6.
    EXPECT_EQ(raised.back().first, 3 * node->transform()->GetSiblingIndex());
    EXPECT_EQ(raised.back().second, c.start + Vector3(0, 2, 0));
  }
}

TEST(PathNodesAuthoring, ThePathFollowsTheNodesInAuthoringMode) {
  // Passing true switches the runtime to authoring mode. The fixture is not used, so the scene is
  // assembled by hand.
  Runtime::Reset(true);
  engine::SceneObject* root = engine::SceneObject::Create("Track");
  auto* creator = root->Add<engine::PathComponent>();
  auto* generator = root->Add<NodesPathGenerator>();
  engine::Transform* parent = engine::SceneObject::Create("Nodes", root->transform())->transform();
  // The parent must be assigned before the first step, when the generator looks for its nodes.
  generator->nodesParent = parent;
  for (const Vector3& p : kNodes) {
    engine::SceneObject* go = engine::SceneObject::Create("Node", parent);
    go->transform()->SetPosition(p);
    go->Add<PathNode>();
  }
  Runtime::Step(kFrame);
  ASSERT_NE(creator->bezierPath(), nullptr);
  parent->GetChild(1)->SetPosition({20, 7, 5});
  Runtime::Step(kFrame);
  EXPECT_EQ(creator->bezierPath()->GetPoint(3), Vector3(20, 7, 5));
  // This returns the runtime to its default mode so that later tests do not inherit authoring
  // mode.
  Runtime::Reset();
}
