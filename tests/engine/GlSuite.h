// A suite that draws with GL: one offscreen context for the whole suite, a temporary folder for
// its pictures, and for each test the director reset and drawing kGlSize x kGlSize into that
// context. A test skips where the machine gives no context.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl_Context.h"
#include "engine/render/gl_Renderer.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"

class GlSuite : public ::testing::Test {
 public:
  static constexpr int kGlSize = 64;

 protected:

  // The context, and a folder "pawfolio-TAG-PID" for the suite's files.
  static void openGl(const char* tag) {
    ctx_ = eng::gl::OffscreenContext::create(kGlSize, kGlSize).release();
    dir_ = (std::filesystem::temp_directory_path() / ("pawfolio-" + std::string(tag) + "-" + std::to_string(getpid())))
               .string();
    std::filesystem::create_directories(dir_);
  }
  // The director and the cache emptied, drawing nowhere again (each test's end).
  static void releaseGl() {
    eng::Director::instance().reset();
    eng::TextureCache::instance().clear();
    eng::Director::instance().setRenderer(std::make_unique<eng::NullRenderer>());
  }
  static void closeGl() {
    releaseGl();
    delete ctx_;
    ctx_ = nullptr;
    std::filesystem::remove_all(dir_);
  }
  // The director, reset, draws into the context with a renderer of its own; pictures are found
  // in the suite's folder. Call it from SetUp, after skipping when there is no context.
  void useGl() {
    ctx_->makeCurrent();
    eng::Director& d = eng::Director::instance();
    d.reset();
    eng::TextureCache::instance().clear();
    d.setWindowSize({float(kGlSize), float(kGlSize)});
    d.setDesignResolution({float(kGlSize), float(kGlSize)});
    d.setRenderer(ctx_->makeRenderer());
    r_ = dynamic_cast<eng::GLRenderer*>(&d.renderer());
    ASSERT_NE(r_, nullptr);
    eng::Files::instance().setSearchPaths({dir_});
  }

  static inline eng::gl::OffscreenContext* ctx_ = nullptr;
  static inline std::string dir_;
  eng::GLRenderer* r_ = nullptr;
};
