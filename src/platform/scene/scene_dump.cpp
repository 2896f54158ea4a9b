/*
 * Turns live object trees back into JSON that the loader can read. The trees are walked twice: the
 * first walk gives each object and each writable component an id, the second writes the records,
 * so a reference can name an object that comes later in the list. References met in the second
 * walk are noted, and the components they name get their "id" key at the end. The scene functions
 * wrap that result with names and build indices, and a small printer turns it into text.
 */
#include "platform/scene/scene_dump.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene.h"
#include "platform/object/scene_object.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/log.h"

namespace engine {

namespace {

class TreeWriter {
public:
    TreeWriter(const TreeWriteOptions& o) : options(o), assets(Engine::Current().Scenes().Assets()) {}

    Json Write(const std::vector<SceneObject*>& roots) {
        for (SceneObject* r : roots) {
            if (IsAlive(r)) Collect(*r);
        }
        Json objects = Json::array();
        for (size_t i = 0; i < order.size(); ++i)
            objects.push_back(Record(*order[i], i));
        // Component ids are added last, because a later record may hold the first reference to an
        // earlier component. The set holds each pair once: object 0, record 2 becomes "1.3", the
        // same text that Collect stored for it.
        for (const auto& [obj, rec] : referenced) {
            objects[obj]["components"][rec]["id"] = fmt::format("{}.{}", obj + 1, rec + 1);
        }
        return Json{{"objects", std::move(objects)}};
    }

private:
    struct Slot {
        size_t object;
        size_t record;
    };

    // Numbers an object before its children, so a parent always has the lower id. The transform
    // shares its object's id, so a reference to either one is written as the same "#n".
    void Collect(SceneObject& o) {
        const std::string id = std::to_string(order.size() + 1);
        ids[&o] = id;
        ids[&o.GetTransform()] = id;
        order.push_back(&o);
        // Counts written components only, so it matches the index in the "components" array. With
        // a transform, A, a skipped B and C on the first object, A gets "1.1" and C gets "1.2".
        size_t k = 0;
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed() || c.get() == &o.GetTransform() || !Writable(*c)) continue;
            ids[c.get()] = fmt::format("{}.{}", order.size(), k + 1);
            slots[c.get()] = {order.size() - 1, k};
            ++k;
        }
        for (Transform* child : o.GetTransform().Children())
            Collect(child->GetSceneObject());
    }

    // Clones skip (with an error) components that no file could name; dumps show them as they are.
    bool Writable(const Component& c) const {
        if (options.external == nullptr) return true;
        const std::string name = c.GetTypeName();
        if (ComponentRegistry::Instance().Find(name) != nullptr) return true;
        Log::Error(
            fmt::format("Instantiate: component type {} is not registered, the copy goes without it", name),
            &c);
        return false;
    }

    // Tries the written trees first, so that a reference inside a cloned tree points into the copy
    // and not back at the source.
    Json Token(Object* target) {
        if (auto it = ids.find(target); it != ids.end()) {
            if (auto s = slots.find(target); s != slots.end())
                referenced.emplace(s->second.object, s->second.record);
            return "#" + it->second;
        }
        if (options.external != nullptr) {
            // The number is the target's index in the list: the first one pushed is "~0". A target
            // met twice is pushed twice and gets two numbers.
            options.external->push_back(target);
            return fmt::format("~{}", options.external->size() - 1);
        }
        const std::string path = assets.PathOf(target);
        return path.empty() ? Json(nullptr) : Json("@" + path);
    }

    Json Fields(Object& target, bool isTransform) {
        JsonFieldWriter w([this](Object* t) { return Token(t); });
        if (isTransform)
            static_cast<Transform&>(target).Reflect(w);
        else
            static_cast<Component&>(target).Reflect(w);
        return std::move(w.Result());
    }

    Json TransformRecord(Transform& t) {
        Json tj = Fields(t, true);
        if (typeid(t) != typeid(Transform)) tj["type"] = t.GetTypeName();
        // Set after the reflected fields, so these values win if the type also declares a field
        // with one of these names.
        tj["position"] = Vector3ToJson(t.LocalPosition());
        tj["rotation"] = RotationToJson(t.LocalRotation());
        tj["scale"] = Vector3ToJson(t.LocalScale());
        return tj;
    }

    Json Record(SceneObject& o, size_t index) {
        Json r;
        r["id"] = ids[&o];
        r["name"] = o.GetName();
        r["tag"] = o.GetTag();
        r["layer"] = o.GetLayer();
        // Index 0 is the first living root, as dead roots are never collected.
        r["active"] = (index == 0 && options.rootActive) ? *options.rootActive : o.ActiveSelf();
        // A parent outside the written trees is left out, so the object reads back as a root.
        if (Transform* p = o.GetTransform().Parent(); p != nullptr && ids.count(p) != 0) r["parent"] = ids[p];
        r["transform"] = TransformRecord(o.GetTransform());
        Json comps = Json::array();
        for (const auto& c : o.Components()) {
            // Having a slot means that Collect accepted the component. Filtering by it keeps the
            // array in step with the stored record numbers.
            if (slots.count(c.get()) == 0) continue;
            Json cj;
            cj["type"] = c->GetTypeName();
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->IsEnabled();
            cj["fields"] = Fields(*c, false);
            comps.push_back(std::move(cj));
        }
        r["components"] = std::move(comps);
        return r;
    }

    const TreeWriteOptions& options;
    AssetDatabase& assets;
    std::unordered_map<const Object*, std::string> ids;
    std::unordered_map<const Object*, Slot> slots;
    std::set<std::pair<size_t, size_t>> referenced;
    std::vector<SceneObject*> order;
};

}  // namespace

Json WriteTree(const std::vector<SceneObject*>& roots, const TreeWriteOptions& options) {
    TreeWriter writer(options);
    return writer.Write(roots);
}

Json DumpScene(const Scene& scene) {
    Json doc = WriteTree(scene.GetRootObjects());
    doc["name"] = scene.Name();
    return doc;
}

Json DumpAllScenes() {
    SceneManager& sm = Engine::Current().Scenes();
    std::vector<Scene*> scenes = sm.LoadedScenes();
    if (!sm.DontDestroyOnLoadScene()->GetRootObjects().empty()) scenes.push_back(sm.DontDestroyOnLoadScene());
    Json list = Json::array();
    for (Scene* s : scenes) {
        Json d = DumpScene(*s);
        d["buildIndex"] = s->BuildIndex();
        list.push_back(std::move(d));
    }
    return Json{{"scenes", std::move(list)}};
}

// Records open up over lines; lists of plain values (vectors, colours, numbers) stay on one line.
static void PrettyPrint(const Json& j, int indent, std::string& out) {
    const bool flat =
        j.is_array() && std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
    // Scalars and empty containers print as they are, which keeps "[]" and "{}" on one line.
    if (!j.is_structured() || j.empty()) {
        out += j.dump();
        return;
    }
    if (flat) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i)
            out += (i ? ", " : "") + j[i].dump();
        out += "]";
        return;
    }
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        // Going through a Json string quotes the key and escapes special characters in it.
        if (j.is_object()) out += Json(it.key()).dump() + ": ";
        PrettyPrint(*it, indent + 2, out);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + (j.is_object() ? "}" : "]");
}

std::string DumpText(const Json& dump) {
    std::string out;
    PrettyPrint(dump, 0, out);
    return out + "\n";
}

bool WriteDumpFile(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << DumpText(DumpAllScenes());
    // One test after the write also catches a file that did not open, since the stream is then
    // already in a failed state.
    if (!out) {
        error = fmt::format("{}: cannot write the dump", path);
        return false;
    }
    return true;
}

}  // namespace engine
