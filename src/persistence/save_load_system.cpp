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

namespace {

// Keeps `text` under the first free "Data.corrupt.<n>"; when every slot is taken the oldest gives way, so
// the newest copies survive and the store stays bounded. Returns the key used.
std::string KeepAside(engine::Storage& store, const std::string& text) {
    const auto slot = [](int n) { return std::string(SaveLoadSystem::CorruptDataKey) + "." + std::to_string(n); };
    for (int n = 1; n <= SaveLoadSystem::MaxCorruptCopies; ++n) {
        if (!store.HasKey(slot(n))) {
            store.SetString(slot(n), text);
            return slot(n);
        }
    }
    for (int n = 1; n < SaveLoadSystem::MaxCorruptCopies; ++n) store.SetString(slot(n), store.GetString(slot(n + 1)));
    store.SetString(slot(SaveLoadSystem::MaxCorruptCopies), text);
    return slot(SaveLoadSystem::MaxCorruptCopies);
}

}  // namespace

void SaveLoadSystem::Load() {
    engine::Storage& store = engine::Storage::Get();
    const bool isText = store.IsString(DataKey);
    const std::string text = isText ? store.GetString(DataKey) : store.GetAsJson(DataKey);
    if (text.empty()) {
        data = std::make_unique<SaveLoadData>();
        return;
    }
    // `data` stays unset while parsing, so the values set by the parser never write anything back.
    std::unique_ptr<SaveLoadData> parsed = isText ? SaveLoadData::FromJson(text) : nullptr;
    if (!parsed) {
        // The bad record leaves "Data" at once, so a session that ends before its first save does not
        // keep another copy of it at the next start.
        const std::string kept = KeepAside(store, text);
        store.DeleteKey(DataKey);
        engine::Log::Error("Stored record under \"Data\" is unreadable; kept under \"" + kept + "\", starting anew",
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
