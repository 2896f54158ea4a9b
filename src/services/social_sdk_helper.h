// Starts the social platform's SDK, reports app activation, and stops game time while the SDK hides the game.
#pragma once

namespace Quenfel::Analytics {

class SocialSdkHelper {
public:
    static void Initialize();

private:
    static void InitCallback();
    static void OnHideGame(bool isGameShown);
};

}  // namespace Quenfel::Analytics
