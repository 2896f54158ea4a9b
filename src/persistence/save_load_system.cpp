#include "persistence/save_load_system.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"

TG_REGISTER_COMPONENT(SaveLoadSystem);

void RequestSaveOfRecord() {
    if (SaveLoadSystem* system = SaveLoadSystem::Instance()) system->Save();
}

void SaveLoadSystem::Reflect(engine::FieldVisitor& f) { f.Field("saveDelay", saveDelay); }

void SaveLoadSystem::Awake() {
    SceneSingleton<SaveLoadSystem>::Awake();
    Load();
}

void SaveLoadSystem::Load() {
    engine::Storage& store = engine::Storage::Get();
    const std::string text = store.GetString(DataKey, "");
    if (text.empty()) {
        data = std::make_unique<SaveLoadData>();
        return;
    }
    // `data` stays unset while parsing, so the values set by the parser never write anything back.
    std::unique_ptr<SaveLoadData> parsed = SaveLoadData::FromJson(text);
    if (!parsed) {
        store.SetString(CorruptDataKey, text);
        engine::Log::Error("Stored record under \"Data\" is unreadable; kept under \"Data.corrupt\", starting anew",
                           this);
        parsed = std::make_unique<SaveLoadData>();
    }
    data = std::move(parsed);
}

void SaveLoadSystem::Save() {
    if (delay > 0) {
        needSave = true;
        return;
    }
    SaveData();
}

void SaveLoadSystem::SaveData() {
    if (!data) return;
    engine::Storage::Get().SetString(DataKey, data->ToJson());
    needSave = false;
    engine::StartRoutine(*this, SaveTimer());
}

engine::Routine SaveLoadSystem::SaveTimer() {
    delay = saveDelay;
    while (delay > 0) {
        co_await engine::NextFrame();
        delay -= engine::Time::Get().deltaTime;
    }
    delay = 0;
    if (needSave) SaveData();
}

SaveLoadData* SLS::Data() {
    SaveLoadSystem* system = SaveLoadSystem::Instance();
    return system != nullptr ? system->Data() : nullptr;
}

void SLS::Save() {
    if (SaveLoadSystem* system = SaveLoadSystem::Instance()) system->SaveData();
}
