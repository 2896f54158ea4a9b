// The real game data loaded into a fresh in-memory engine: the main scene from assets/, ready to tick.
#pragma once

#include <string>

#include "platform/scene/scene_manager.h"
#include "services/analytics_helper.h"
#include "support/engine_fixture.h"

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsHelper::ResetForNewRun();
    }
    // Loads the build list and the main scene; false (and a test failure) on bad data.
    bool StartGame() {
        std::string error;
        const bool ok = engine::LoadBuild(std::string(TG_SOURCE_DIR) + "/assets", error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};
