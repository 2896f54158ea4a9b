// Counts the first ten minutes of play time across runs and reports each full minute to analytics.
#pragma once

#include "platform/object/component.h"
#include "platform/routine/routine.h"

namespace Quenfel::Analytics {

class PlaytimeAnalytics : public engine::Behaviour {
public:
    static constexpr const char* PlaytimeKey = "Playtime";
    static constexpr int SecondsInMinute = 60;
    static constexpr int BenchmarkTimeInSeconds = 600;

    // Creates the counting object (kept across scene loads) unless the stored time is already past ten minutes.
    static void Initialize();

    void Start() override;

private:
    engine::Routine CountPlaytime();
    static int GetPlaytime();
    static void SavePlaytime(int seconds);
};

}  // namespace Quenfel::Analytics
