/*
 * Turns the player's record into JSON text and back. Writing wraps each value as {"Value": v};
 * reading starts from a default record and applies the members it finds, giving up on the whole
 * record at the first one with a wrong shape. Values go in through SetValue, so one that differs
 * from its default also requests a save.
 */
#include "persistence/save_load_data.h"

#include <limits>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

template <typename T>
Json Stored(const StoredValue<T>& v) {
    return Json{{"Value", v.Value()}};
}

// Applies {"Value": x} when present; false when present with the wrong shape.
template <typename T>
bool Apply(const Json& parent, const char* key, StoredValue<T>& target) {
    auto it = parent.find(key);
    // Absence is no error: {"Game":{"Level":{"Value":3}}} loads as level 3 with 0 coins and both
    // settings on.
    if (it == parent.end()) return true;
    if (!it->is_object()) return false;
    auto v = it->find("Value");
    if (v == it->end()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v->is_boolean()) return false;
        target.SetValue(v->get<bool>());
    } else {
        // A number with a fraction part is refused even when whole: 3 passes, 3.0 does not.
        if (!v->is_number_integer()) return false;
        // An unsigned number is read as unsigned: read as signed, 2^64-1 would pass as -1.
        if (v->is_number_unsigned()) {
            if (v->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
                return false;
            }
            target.SetValue(static_cast<int>(v->get<unsigned long long>()));
            return true;
        }
        // Parsed text gets here only with a minus sign, so the lower bound is the one that
        // matters; the wide read keeps the comparison exact.
        const auto wide = v->get<long long>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
        target.SetValue(static_cast<int>(wide));
    }
    return true;
}

bool IsObjectOrAbsent(const Json& parent, const char* key) {
    auto it = parent.find(key);
    return it == parent.end() || it->is_object();
}

}  // namespace

std::string SaveLoadData::ToJson() const {
    Json doc;
    doc["Game"] = Json{{"Level", Stored(Game.Level)}, {"Coins", Stored(Game.Coins)}};
    doc["Settings"] =
        Json{{"SoundEnabled", Stored(Settings.SoundEnabled)}, {"VibrationEnabled", Stored(Settings.VibrationEnabled)}};
    return doc.dump();
}

std::unique_ptr<SaveLoadData> SaveLoadData::FromJson(const std::string& text) {
    // The false turns parser exceptions off; bad text comes back as a discarded value instead.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return nullptr;
    if (!IsObjectOrAbsent(doc, "Game") || !IsObjectOrAbsent(doc, "Settings")) return nullptr;
    auto data = std::make_unique<SaveLoadData>();
    static const Json empty = Json::object();
    // A const Json must not be indexed with a missing key, hence the contains test.
    const Json& game = doc.contains("Game") ? doc["Game"] : empty;
    const Json& settings = doc.contains("Settings") ? doc["Settings"] : empty;
    const bool ok = Apply(game, "Level", data->Game.Level) && Apply(game, "Coins", data->Game.Coins) &&
                    Apply(settings, "SoundEnabled", data->Settings.SoundEnabled) &&
                    Apply(settings, "VibrationEnabled", data->Settings.VibrationEnabled);
    if (!ok) return nullptr;
    return data;
}
