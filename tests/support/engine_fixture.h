// A fresh in-memory engine per test: no save directory, no stderr noise, log ring cleared.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/storage/log.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig config;
        config.logToStderr = false;
        ConfigureEngine(config);
        engine::Log::ClearRecent();
        game = std::make_unique<engine::Engine>(config);
    }
    void TearDown() override { game.reset(); }
    // Override to change the configuration before the engine is made.
    virtual void ConfigureEngine(engine::EngineConfig& config) {}

    void Frame(float seconds = 1.0f / 60.0f) { game->Tick(seconds); }
    void Frames(int n, float seconds = 1.0f / 60.0f) { game->Run(n, seconds); }

    std::unique_ptr<engine::Engine> game;
};
