// A source of levels the level controller can ask to load one by number; the game has scene levels only.
#pragma once

#include "platform/object/event.h"

class ILevelProvider {
public:
    virtual ~ILevelProvider() = default;
    // Raised with the loaded level's number once it is ready.
    virtual engine::Event<int>& OnLevelLoaded() = 0;
    virtual int LevelsCount() const = 0;
    // 1 <= number <= LevelsCount().
    virtual void LoadLevel(int number) = 0;
};
