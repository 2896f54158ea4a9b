// Fuzzes the reader of the player's record (the text stored under "Data"). Promises checked besides "no
// crash": every value the reader takes is the value the text says, and a record that loads writes a text
// that loads back to the same record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "persistence/save_load_data.h"
#include "platform/engine.h"
#include "platform/storage/log.h"

namespace {

using Json = nlohmann::ordered_json;

std::unique_ptr<engine::Engine> game;

template <typename T>
void CheckTaken(const Json& doc, const char* group, const char* member, const T& loaded) {
    if (!doc.contains(group) || !doc[group].contains(member) || !doc[group][member].contains("Value")) return;
    // Compared as text: number comparison in JSON would let 2^64-1 pass as -1.
    const std::string said = doc[group][member]["Value"].dump();
    if (Json(loaded).dump() != said)
        fuzz::Fail(std::string(group) + "." + member + " reads as " + Json(loaded).dump() +
                   " but the text says " + said);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::Configure("", false);
    engine::EngineConfig config;
    config.logToStderr = false;
    game = std::make_unique<engine::Engine>(config);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<SaveLoadData> record = SaveLoadData::FromJson(text);
    if (record) {
        const Json doc = Json::parse(text, nullptr, false);
        CheckTaken(doc, "Game", "Level", record->Game.Level.Value());
        CheckTaken(doc, "Game", "Coins", record->Game.Coins.Value());
        CheckTaken(doc, "Settings", "SoundEnabled", record->Settings.SoundEnabled.Value());
        CheckTaken(doc, "Settings", "VibrationEnabled", record->Settings.VibrationEnabled.Value());
        const std::string written = record->ToJson();
        const std::unique_ptr<SaveLoadData> back = SaveLoadData::FromJson(written);
        if (!back) fuzz::Fail("a written record does not load: " + written);
        if (back->ToJson() != written) fuzz::Fail("a written record loads back different: " + written);
    }
    engine::Log::ClearRecent();
    return 0;
}
