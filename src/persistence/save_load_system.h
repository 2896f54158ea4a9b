// Owns the player's record: loads it when created, writes it under "Data" at once or after the cooldown.
#pragma once

#include <memory>
#include <string>

#include "core/scene_singleton.h"
#include "persistence/save_load_data.h"
#include "platform/routine/routine.h"

class SaveLoadSystem : public SceneSingleton<SaveLoadSystem> {
public:
    static constexpr const char* DataKey = "Data";
    // Where unreadable stored records are kept, numbered from 1 ("Data.corrupt.1"), so nothing the player
    // had is lost to a later corruption either.
    static constexpr const char* CorruptDataKey = "Data.corrupt";
    static constexpr int MaxCorruptCopies = 5;

    void Awake() override;
    void Reflect(engine::FieldVisitor& f) override;

    // The record; nullptr only before this component's creation hook has run.
    SaveLoadData* Data() const { return data.get(); }
    // A write now, or at the end of the running cooldown.
    void Save();
    // A write now, whatever the cooldown.
    void ForceSave() { SaveData(); }

    float saveDelay = 0;
    float delay = 0;
    bool needSave = false;

private:
    friend class SLS;
    void SaveData();
    engine::Routine SaveTimer();
    void Load();

    std::unique_ptr<SaveLoadData> data;
};

// Static entrance to the record for the rest of the game.
class SLS {
public:
    // nullptr (with the singleton's error line) when no save system exists.
    static SaveLoadData* Data();
    // An immediate write, whether or not a cooldown is running.
    static void Save();
};
