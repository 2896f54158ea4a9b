// One call per kind of haptic feedback, all behind the player's vibration switch, silent in the editor.
#pragma once

class Taptic {
public:
    // The haptics library's global switch (follows the stored vibration setting).
    static bool TapticOn();
    static void SetTapticOn(bool on);

    static void Selection();
    static void Success();
    static void Warning();
    static void Failure();
    static void Light();
    static void Medium();
    static void Heavy();
    static void RigidImpact();
    static void SoftImpact();
    // The device's standard vibration.
    static void Default();
};
