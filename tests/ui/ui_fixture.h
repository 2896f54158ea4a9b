// Screens built in code on a fresh engine: the game controller and the save system they start from, and
// helpers to make UI objects, step real time and read states.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/ui/rect_transform.h"
#include "services/analytics_helper.h"
#include "support/engine_fixture.h"

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsHelper::ResetForNewRun();
        engine::SceneObject* root = engine::SceneObject::Create("Game");
        save = root->AddComponent<SaveLoadSystem>();
        gameC = root->AddComponent<GameC>();
    }
    // Two frames: every component's first frame, then the game controller's OnInitCompleted.
    void Boot() { Frames(2); }

    static engine::SceneObject* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return engine::SceneObject::Create(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    }
    // Frames of `step` seconds until `seconds` have passed.
    void Run(float seconds, float step = 1.0f / 60.0f) {
        const int n = static_cast<int>(seconds / step + 0.5f);
        Frames(n, step);
    }
    SaveLoadData& Data() { return *save->Data(); }

    SaveLoadSystem* save = nullptr;
    GameC* gameC = nullptr;
};
