// A running empty scene for engine tests that step nodes through the Director.
#pragma once
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class RunningSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::instance().reset();
    scene_ = eng::Scene::create();
    eng::Director::instance().runScene(scene_.get());
    eng::Director::instance().stepLogic(0);
    ASSERT_TRUE(scene_->isRunning());
  }
  void TearDown() override {
    eng::Director::instance().reset();
    scene_.reset();
  }
  // A node in the running scene; the scene owns it.
  eng::Node* addNode() {
    eng::RefPtr<eng::Node> n = eng::Node::create();
    scene_->addChild(n.get());
    return n.get();
  }
  void step(float dt) { eng::Director::instance().stepLogic(dt); }

  eng::RefPtr<eng::Scene> scene_;
};
