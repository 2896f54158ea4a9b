/*
 * Holds the store in two parallel maps: `values` answers the getters, `mirror` has the same keys
 * as JSON ready to be written. Load fills both from the file; Set and the deletes change both and
 * raise `dirty`. SaveNow dumps the mirror and hands the text to the writer. Results come back
 * later through CollectWrites, which raises `dirty` again after a failure.
 */
#include "platform/storage/storage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/storage/log.h"
#include "platform/storage/store_file.h"
#include "platform/storage/store_writer.h"

namespace engine {

namespace fs = std::filesystem;

Storage::Storage(std::string dir) : directory(std::move(dir)) {
    MakeSpareEntries();
    if (directory.empty()) return;
    std::error_code ec;
    fs::create_directories(directory, ec);
    filePath = (fs::path(directory) / kFileName).string();
    Load();
}

// SaveNow may only hand over the last snapshot, so the wait must follow it to see that write
// finish and to log a failure, while `writer` still exists.
Storage::~Storage() {
    SaveNow();
    WaitForWrites();
    writer.reset();
}

Storage& Storage::Get() { return Engine::Current().GetStorage(); }

namespace {

using StoredValue = std::variant<int, float, std::string, Storage::Kept>;

// What the store holds for one value of the file; a number it cannot hold exactly (an integer beyond int,
// a float beyond float) is kept as it was rather than cut, with `note` saying why.
StoredValue ReadValue(const nlohmann::json& v, std::string& note) {
    // Unsigned is tested first because the library counts unsigned numbers as integers too.
    // 2147483647 becomes an int; 2147483648 falls out of the chain and ends as Kept text.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
            return static_cast<int>(v.get<unsigned long long>());
        }
    } else if (v.is_number_integer()) {
        const long long wide = v.get<long long>();
        if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max()) {
            return static_cast<int>(wide);
        }
    } else if (v.is_number_float()) {
        const double wide = v.get<double>();
        // 1e39 is a finite double but above the float maximum of about 3.4e38, so it is kept as
        // text.
        if (std::isfinite(wide) && std::fabs(wide) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(wide);
        }
    } else if (v.is_string()) {
        return v.get<std::string>();
    }
    note = v.is_number() ? "a number out of range" : "a value of a kind the store does not read";
    return Storage::Kept{v.dump()};
}

}  // namespace

// Found by the library when a Kept is assigned to a json. The generic lambdas in Set and GetAsJson
// must compile for every kind in the variant, this one included.
void to_json(nlohmann::json& j, const Storage::Kept& kept) {
    j = nlohmann::json::parse(kept.json, nullptr, false);
}

void Storage::Load() {
    std::string text;
    std::string why;
    const store_file::ReadResult read = store_file::Read(filePath, text, why);
    if (read == store_file::ReadResult::Missing) return;  // first run
    if (read == store_file::ReadResult::Unreadable) {
        SetFileAside(why);
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        SetFileAside(doc.is_discarded() ? "not JSON" : "not a JSON object");
        return;
    }
    for (const auto& [key, v] : doc.items()) {
        std::string note;
        values[key] = ReadValue(v, note);
        // The mirror takes the file's own value, not the converted one, so a key nobody sets is
        // written back as it was read.
        mirror[key] = v;
        if (!note.empty()) {
            Log::Warning("Stored key " + key + " holds " + note + "; kept as it is, read as the default");
        }
    }
}

void Storage::SetFileAside(const std::string& why) {
    std::string aside;
    std::string error;
    if (store_file::MoveAside(filePath, aside, error)) {
        Log::Error("Stored data in " + filePath + " is unreadable (" + why + "); moved to " + aside +
                   ", starting empty");
        return;
    }
    // The file is still in its place, and this flag keeps SaveNow from replacing it.
    memoryOnly = true;
    Log::Error("Stored data in " + filePath + " is unreadable (" + why + ") and cannot be moved aside (" + error +
               "); starting empty in memory, nothing is saved this session");
}

// The kind must match, nothing is converted: 3.0 in the file loads as a float, so GetInt gives the
// fallback for it. The other two getters work alike.
int Storage::GetInt(const std::string& key, int fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Storage::GetFloat(const std::string& key, float fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

std::string Storage::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

// Map nodes come only from a map, so two throwaway maps are filled and then emptied by extraction.
// The keys 0 to 7 merely have to differ, as a repeated key would add no node.
void Storage::MakeSpareEntries() {
    ValueMap madeValues;
    MirrorMap madeMirror;
    for (size_t i = 0; i < kSpareEntries; ++i) {
        std::string key = std::to_string(i);
        key.reserve(kSpareKeyRoom);
        madeMirror.emplace(key, nullptr);
        madeValues.emplace(std::move(key), Value{});
    }
    while (!madeValues.empty())
        spareValues.push_back(madeValues.extract(madeValues.begin()));
    while (!madeMirror.empty()) {
        spareMirror.push_back(madeMirror.extract(madeMirror.begin()));
        // The mirror's key was copied, which need not carry the reserved room along; the values'
        // key was moved and keeps it.
        spareMirror.back().key().reserve(kSpareKeyRoom);
    }
}

void Storage::Set(const std::string& key, Value v) {
    auto it = values.find(key);
    // Equality covers the kind too: int 5 over float 5.0 is a change, int 5 over int 5 is not and
    // causes no write.
    if (it != values.end() && it->second == v) return;
    // Both maps hold the same keys, so a key new to the values is new to the mirror too.
    nlohmann::json* slot = nullptr;
    if (MirrorMap* object = it == values.end() && !spareMirror.empty() ? mirror.get_ptr<MirrorMap*>() : nullptr;
        object != nullptr && object->find(key) == object->end()) {
        // Renaming a spare node and inserting it allocates nothing while the key fits its reserved
        // room. Map nodes do not move, so `slot` stays valid.
        MirrorMap::node_type entry = std::move(spareMirror.back());
        spareMirror.pop_back();
        entry.key().assign(key);
        entry.mapped() = nullptr;
        slot = &object->insert(std::move(entry)).position->second;
    } else {
        slot = &mirror[key];
    }
    // The slot, not the binding, goes into the lambda: C++20 compilers differ on capturing bindings.
    std::visit([slot](const auto& x) { *slot = x; }, v);
    // The mirror has its copy by now, so `v` may be moved from here on, not earlier.
    if (it != values.end()) {
        it->second = std::move(v);
    } else if (!spareValues.empty()) {
        ValueMap::node_type entry = std::move(spareValues.back());
        spareValues.pop_back();
        entry.key().assign(key);
        entry.mapped() = std::move(v);
        values.insert(std::move(entry));
    } else {
        // Reached once the spares are used up, from the ninth new key on; deleting a key does not
        // refill them.
        values[key] = std::move(v);
    }
    dirty = true;
}

void Storage::SetInt(const std::string& key, int value) { Set(key, value); }
void Storage::SetFloat(const std::string& key, float value) { Set(key, value); }
void Storage::SetString(const std::string& key, const std::string& value) { Set(key, value); }
bool Storage::HasKey(const std::string& key) const { return values.count(key) != 0; }

bool Storage::IsString(const std::string& key) const {
    auto it = values.find(key);
    return it != values.end() && std::holds_alternative<std::string>(it->second);
}

std::string Storage::GetAsJson(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return "";
    if (auto* kept = std::get_if<Kept>(&it->second)) return kept->json;
    nlohmann::json j;
    std::visit([&](const auto& x) { j = x; }, it->second);
    return j.dump();
}

void Storage::DeleteKey(const std::string& key) {
    if (values.erase(key) == 0) return;
    mirror.erase(key);
    dirty = true;
}

void Storage::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    // An empty object, not null: Load accepts {} at the next start but would set a bare null
    // aside.
    mirror = nlohmann::json::object();
    dirty = true;
}

void Storage::SaveNow() {
    // Must precede the `dirty` test: a failed write found here sets `dirty` again, and this same
    // call retries it.
    CollectWrites();
    if (!dirty) return;
    dirty = false;
    if (filePath.empty() || memoryOnly) return;
    // Text the store cannot write as UTF-8 is written with replacement characters rather than throwing in
    // the frame loop.
    if (!snapshotWriter) {
        // The adapter refers to the `snapshot` member itself. Submit swaps only that string's
        // contents, so the adapter serves all later saves.
        snapshotOut = std::make_shared<nlohmann::detail::output_string_adapter<char>>(snapshot);
        snapshotWriter = std::make_unique<nlohmann::detail::serializer<nlohmann::json>>(
            snapshotOut, ' ', nlohmann::json::error_handler_t::replace);
    }
    snapshot.clear();
    // The buffer that comes back from the writer may be any of the circulating ones: room for a file half as
    // big again keeps a slowly growing file from reallocating each of them on its way.
    if (snapshot.capacity() < std::max(lastSnapshotSize + lastSnapshotSize / 2, kSnapshotRoom))
        snapshot.reserve(std::max(lastSnapshotSize * 2, kSnapshotRoom));
    snapshotWriter->dump(mirror, false, false, 0);
    // Sets the room for the next save: after 3000 characters the buffer must hold 4500 and is
    // otherwise grown to 6000; after 2000 the floor of 4096 decides.
    lastSnapshotSize = snapshot.size();
    if (!writer) writer = std::make_unique<StoreWriter>(filePath, std::max(lastSnapshotSize * 2, kSnapshotRoom));
    writer->Submit(snapshot);
}

void Storage::CollectWrites() {
    StoreWriter::Results done;
    if (!writer || !writer->Collect(done)) return;
    writes += done.written;
    lastWriteOk = done.lastOk;
    // Only the latest result matters: each snapshot holds the whole store, so a success makes up
    // for an earlier failure.
    if (done.lastOk) {
        reportedFailure = false;
        return;
    }
    // Keep the values and mark them dirty: the next flush tries again. Report once per failure spell.
    dirty = true;
    if (!reportedFailure) Log::Error("Cannot write " + filePath + ": " + done.lastError + "; keeping data in memory");
    reportedFailure = true;
}

void Storage::WaitForWrites() {
    // Collecting comes after the wait, so that LastWriteSucceeded and WriteCount see the write
    // just finished. Changes not yet given to SaveNow are not covered.
    if (writer) writer->WaitIdle();
    CollectWrites();
}

bool Storage::LastWriteSucceeded() {
    WaitForWrites();
    return lastWriteOk;
}

int Storage::WriteCount() {
    WaitForWrites();
    return writes;
}

}  // namespace engine
