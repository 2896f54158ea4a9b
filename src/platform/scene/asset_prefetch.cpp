#include "platform/scene/asset_prefetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/scene/asset_database.h"
#include "platform/scene/load_error.h"
#include "platform/scene/scene_loader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

enum class Kind { None, Json, Picture, Bytes };

Kind KindOf(const std::string& path) {
    if (path.ends_with(".json")) return Kind::Json;
    if (path.ends_with(".png")) return Kind::Picture;
    if (path.ends_with(".wav")) return Kind::Bytes;
    return Kind::None;
}

}  // namespace

AssetPrefetch::AssetPrefetch(std::string rootDir, unsigned workers) : root(std::move(rootDir)) {
    for (unsigned i = 0; kThreads && i < workers; ++i) {
        try {
            threads.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            break;  // fewer workers (or none) only means less is read ahead
        }
    }
}

AssetPrefetch::~AssetPrefetch() {
    {
        std::lock_guard lock(mutex);
        stop = true;
        queue.clear();
    }
    changed.notify_all();
    for (std::thread& t : threads)
        t.join();
}

unsigned AssetPrefetch::WorkersForThisMachine() {
    if (!kThreads) return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(kMaxWorkers, cores - 1);
}

void AssetPrefetch::QueueFirst(const std::vector<std::string>& paths, bool again) {
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        if (KindOf(*it) == Kind::None) continue;
        auto [at, added] = entries.try_emplace(*it);
        // A handed-out entry is nobody's any more; one queued, being read or waiting to be taken stays as it
        // is.
        if (!added && !(again && at->second.state == State::Done)) continue;
        at->second = Entry{};
        queue.push_front(*it);
    }
}

void AssetPrefetch::First(const std::vector<std::string>& paths, bool again) {
    if (threads.empty()) return;
    {
        std::lock_guard lock(mutex);
        QueueFirst(paths, again);
    }
    changed.notify_all();
}

void AssetPrefetch::FollowReferences(const Json& doc) {
    if (threads.empty()) return;
    const std::vector<std::string> found = ReferencesIn(doc);
    {
        std::lock_guard lock(mutex);
        QueueFirst(found, false);
    }
    changed.notify_all();
}

// "@path" and "@path#Inner" anywhere, and the path of every "prefab" key, in document order. Walked with a
// stack of its own: a hostile file may nest deeper than a worker's stack would go.
std::vector<std::string> AssetPrefetch::ReferencesIn(const Json& doc) {
    std::vector<std::string> found;
    std::vector<const Json*> pending{&doc};
    auto note = [&found](const std::string& text, bool prefab) {
        if (!prefab && !text.starts_with("@")) return;
        const size_t from = text.starts_with("@") ? 1 : 0;
        std::string path;
        LoadError ignored;
        if (AssetDatabase::Normalize(text.substr(from, text.find('#') - from), path, ignored))
            found.push_back(std::move(path));
    };
    while (!pending.empty()) {
        const Json& j = *pending.back();
        pending.pop_back();
        if (j.is_string()) note(j.get_ref<const std::string&>(), false);
        if (!j.is_structured()) continue;
        // Pushed last to first, so that the front of the document comes out first.
        const size_t mark = pending.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (j.is_object() && it.key() == "prefab" && it->is_string())
                note(it->get_ref<const std::string&>(), true);
            else
                pending.push_back(&*it);
        }
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
    return found;
}

void AssetPrefetch::Discard(Json&& doc) {
    Json gone = std::move(doc);
    if (threads.empty()) return;
    {
        std::lock_guard lock(mutex);
        discarded.push_back(std::move(gone));
    }
    changed.notify_one();
}

void AssetPrefetch::Finish() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return threads.empty() || (queue.empty() && reading == 0); });
}

void AssetPrefetch::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stop || !queue.empty() || !discarded.empty(); });
        if (stop) return;
        if (queue.empty()) {
            // Reading comes first: the main thread may be waiting for it, never for this.
            std::vector<Json> gone;
            gone.swap(discarded);
            lock.unlock();
            gone.clear();
            lock.lock();
            continue;
        }
        const std::string path = std::move(queue.front());
        queue.pop_front();
        auto it = entries.find(path);
        if (it == entries.end() || it->second.state != State::Queued) continue;
        // A reference, not the iterator: adding entries meanwhile may rehash, which keeps nodes in place.
        Entry& entry = it->second;
        entry.state = State::Reading;
        ++reading;
        lock.unlock();
        Entry result;
        Read(path, result);
        const std::vector<std::string> found =
            result.state == State::Ready ? ReferencesIn(result.json) : std::vector<std::string>();
        lock.lock();
        entry = std::move(result);
        QueueFirst(found, false);
        --reading;
        changed.notify_all();
    }
}

bool AssetPrefetch::StampOf(const std::string& fullPath, FileStamp& out) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = {st.st_size, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
    return true;
}

// Runs on a worker: only code that keeps no shared state. Any failure leaves the entry without a result.
void AssetPrefetch::Read(const std::string& path, Entry& into) const {
    into.state = State::Done;
    const std::string full = (fs::path(root) / path).string();
    if (!StampOf(full, into.stamp)) return;
    bool ok = false;
    switch (KindOf(path)) {
        case Kind::Json: {
            LoadError err;
            ok = SceneLoader::ReadJsonFile(full, path, into.json, err);
            break;
        }
        case Kind::Picture: {
            std::string why;
            ok = Texture::DecodePng(full, into.picture, why);
            break;
        }
        case Kind::Bytes: {
            if (static_cast<uintmax_t>(into.stamp.size) > SceneLoader::kMaxFileBytes) break;
            std::ifstream in(full, std::ios::binary);
            if (!in) break;
            into.bytes.resize(static_cast<size_t>(into.stamp.size));
            in.read(reinterpret_cast<char*>(into.bytes.data()), into.stamp.size);
            // Exactly the size stat gave and nothing after it, else the asker reads the file itself.
            ok = in.gcount() == into.stamp.size && in.peek() == std::char_traits<char>::eof();
            break;
        }
        case Kind::None:
            break;
    }
    if (ok) into.state = State::Ready;
}

AssetPrefetch::Entry* AssetPrefetch::Claim(const std::string& path, std::unique_lock<std::mutex>& lock) {
    // Once asked for, a file is the asker's: it is never read ahead again.
    auto [it, added] = entries.try_emplace(path);
    Entry& e = it->second;
    if (added) {
        e.state = State::Done;
        return nullptr;
    }
    changed.wait(lock, [&e] { return e.state != State::Reading; });
    if (e.state == State::Ready) return &e;
    e.state = State::Done;
    return nullptr;
}

template <typename T>
bool AssetPrefetch::Take(const std::string& path, T Entry::*field, T& out) {
    if (threads.empty()) return false;
    std::unique_lock lock(mutex);
    Entry* e = Claim(path, lock);
    if (e == nullptr) return false;
    T value = std::move(e->*field);
    const FileStamp stamp = e->stamp;
    *e = Entry{};
    e->state = State::Done;
    lock.unlock();
    FileStamp now;
    if (!StampOf((fs::path(root) / path).string(), now) || !(now == stamp)) return false;
    out = std::move(value);
    return true;
}

bool AssetPrefetch::TakeJson(const std::string& path, Json& out) {
    return Take(path, &Entry::json, out);
}

bool AssetPrefetch::TakePicture(const std::string& path, Texture::Decoded& out) {
    return Take(path, &Entry::picture, out);
}

bool AssetPrefetch::TakeBytes(const std::string& path, std::vector<uint8_t>& out) {
    return Take(path, &Entry::bytes, out);
}

}  // namespace engine
