// Fuzzes the store file reader: the input is store.json in a scratch save folder. Promises checked besides
// "no crash, no leak": nothing of the file is lost (a value the store does not hold as written means the
// file's bytes were kept aside), and what loads, once written, loads back to the same file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"

namespace {

using Json = nlohmann::json;

fuzz::fs::path dir;
const std::string kProbe = "\x7f probe";

// Any file but the store itself holding exactly these bytes: a kept-aside copy.
bool KeptAside(const std::string& bytes) {
    for (const auto& entry : fuzz::fs::directory_iterator(dir)) {
        if (entry.path().filename() == engine::Storage::kFileName || !entry.is_regular_file()) continue;
        if (fuzz::ReadFile(entry.path()) == bytes) return true;
    }
    return false;
}

// Makes the store write its file again without changing what it holds.
std::string Rewrite(engine::Storage& store) {
    store.SetString(kProbe, "x");
    store.DeleteKey(kProbe);
    store.SaveNow();
    if (!store.LastWriteSucceeded()) fuzz::Fail("cannot write the scratch store");
    return fuzz::ReadFile(dir / engine::Storage::kFileName);
}

// What the store holds for `key` matches the file's value exactly (floats as the store's float).
bool HoldsAsWritten(const engine::Storage& store, const std::string& key, const Json& v) {
    if (!store.HasKey(key)) return false;
    if (v.is_string()) return store.GetString(key, "\x01") == v.get<std::string>();
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<int>::max())
            return false;
        const long long wide = v.get<long long>();
        return wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max() &&
               store.GetInt(key, 0) == wide && store.GetInt(key, 1) == wide;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        const float f = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
        return std::isfinite(f) && f == static_cast<float>(d);
    }
    return false;
}

// Nothing of the file is lost: a copy of its bytes was kept aside, or every key is held as written, or (for
// a value the store cannot hold as an int, float or string) written back exactly as it came.
void CheckNothingLost(const std::string& bytes, const engine::Storage& store, const std::string& rewritten) {
    if (KeptAside(bytes)) return;
    const Json doc = Json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        fuzz::Fail("an unreadable store was dropped with no copy kept");
    const Json written = Json::parse(rewritten, nullptr, false);
    for (const auto& [key, v] : doc.items()) {
        if (key == kProbe || HoldsAsWritten(store, key, v)) continue;
        // Compared as text: JSON number comparison would let 2^64-1 pass as -1.
        if (written.is_object() && written.contains(key) && written[key].dump() == v.dump()) continue;
        fuzz::Fail("stored key \"" + key + "\" (" + v.dump() +
                   ") is not held as written and no copy was kept");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::Configure("", false);
    dir = fuzz::ScratchDir("turretgrid-fuzz-store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : fuzz::fs::directory_iterator(dir))
        fuzz::fs::remove_all(entry.path());
    fuzz::WriteFile(dir / engine::Storage::kFileName, bytes);
    std::string first;
    {
        engine::Storage store(dir.string());
        first = Rewrite(store);
        CheckNothingLost(bytes, store, first);
    }
    const auto before = std::distance(fuzz::fs::directory_iterator(dir), fuzz::fs::directory_iterator());
    {
        engine::Storage again(dir.string());
        const auto after = std::distance(fuzz::fs::directory_iterator(dir), fuzz::fs::directory_iterator());
        if (after != before)
            fuzz::Fail("a file the store wrote itself was set aside when read back: " + first);
        const std::string second = Rewrite(again);
        if (second != first) fuzz::Fail("a written store reads back different:\n" + first + "\n" + second);
    }
    engine::Log::ClearRecent();
    return 0;
}
