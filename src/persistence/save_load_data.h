// The player's progress and settings: one record, written as one compact JSON text under "Data".
#pragma once

#include <memory>
#include <string>

#include "persistence/stored_value.h"

class GameData {
public:
    StoredValue<int> Level{1};
    StoredValue<int> Coins{0};
};

class SettingsData {
public:
    StoredValue<bool> SoundEnabled{true};
    StoredValue<bool> VibrationEnabled{true};
};

class SaveLoadData {
public:
    GameData Game;
    SettingsData Settings;

    // Compact JSON, members in record order, each stored value as {"Value": v}.
    std::string ToJson() const;
    // A default record with every member found in `text` applied; unknown members are ignored.
    // nullptr when the text is not JSON or its members have the wrong shape.
    static std::unique_ptr<SaveLoadData> FromJson(const std::string& text);
};
