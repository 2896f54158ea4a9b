/*
 * Builds live objects from a scene or prefab document, or destroys what it made and reports one
 * error. The document is first indexed and its parent links checked, then objects and components
 * are made, parents first, and their field values are queued. The queued fields are read only when
 * everything exists, so a reference may point forward in the file. Records and queued jobs keep
 * pointers into the JSON document, which must stay unchanged until the build ends. Validation is a
 * separate pass over finished trees.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_manager.h"

namespace engine {

namespace {

// Index rejects any other key on an object record, so a misspelt key is an error and is not
// silently ignored.
constexpr const char* kObjectKeys[] = {"id",     "name",      "tag",        "layer",  "active",
                                       "parent", "transform", "components", "prefab", "overrides"};
// ApplyTransform and MakePlain read these themselves. RunJob tells the field reader to skip them,
// or they would be reported as unknown fields.
constexpr const char* kTransformKeys[] = {"type", "position", "rotation", "scale"};

template <size_t N>
bool Known(const std::string& key, const char* const (&keys)[N]) {
    for (const char* k : keys) {
        if (key == k) return true;
    }
    return false;
}

// Working state for one entry of the "objects" list. Its position in the list is its index
// everywhere in the builder.
struct Record {
    const Json* json = nullptr;
    std::string id;
    std::string name;
    // Index of the parent record, or -1 for an object at the top of the document.
    int parent = -1;
    // Child names below the parent object ("Turrets/Row"); empty for the parent object itself.
    std::string parentPath;
    int state = 0;  // 0 not made, 1 being made (cycle check), 2 made
    SceneObject* object = nullptr;
    bool pointedAt = false;  // a parent of another record, or named by a "#id" reference in the document
};

// Field values waiting to be read onto an object that is already made. The record index and the
// label serve only to say where an error happened.
struct FieldJob {
    Object* target;  // a component or the transform
    const Json* fields;
    size_t record;
    std::string label;  // "Gun" or "transform"
    bool isTransform;
};

// Holds the state of a single build. It keeps references to the caller's file name, options and
// error, so it must not outlive them.
class Builder {
public:
    Builder(const std::string& f, const BuildOptions& o, LoadError& e)
        : file(f),
          options(o),
          err(e),
          world(Engine::Current().GetWorld()),
          assets(Engine::Current().Scenes().Assets()) {}

    bool Run(const Json& doc, std::vector<SceneObject*>& roots);

private:
    // Returns false so that a caller can fill in the error and leave in one statement. A record of
    // -1 means the error is about the file and has no object path.
    bool Fail(int record, std::string field, std::string message) {
        err = {file, record >= 0 ? PathOf(static_cast<size_t>(record)) : "", std::move(field),
               std::move(message)};
        return false;
    }
    std::string PathOf(size_t record) const;
    bool Index(const Json& doc);
    bool CheckNesting();
    bool Make(size_t index);
    bool MakePlain(size_t index, Transform* parent);
    bool MakeInstance(size_t index, Transform* parent);
    SceneObject* MakeStandIn(const SceneObject& tmpl, Transform* parent);
    void MarkPointedAt(const Json& value);
    bool ApplyHeader(size_t index, const Json& j, SceneObject& o);
    bool ApplyTransform(size_t index, const Json* tj, Transform& t, bool allowType);
    bool MakeComponents(size_t index, SceneObject& o);
    bool MakeComponent(size_t index, SceneObject& o, const Json& record, const std::string& at);
    bool QueueOverrides(size_t index, SceneObject& o);
    bool QueueOverride(size_t index, SceneObject& o, const Json& entry, const std::string& at);
    bool RunJob(const FieldJob& job);
    bool Resolve(const std::string& token, Object*& target, std::string& why);
    void Rollback();

    const std::string& file;
    const BuildOptions& options;
    LoadError& err;
    World& world;
    AssetDatabase& assets;
    // Sized once in Index and never grown after that, so the references Make holds stay valid
    // while it recurses.
    std::vector<Record> records;
    // Ids of object records, complete once Index is done, before any object exists.
    std::unordered_map<std::string, size_t> recordById;
    // Ids of objects and components that have been made. Resolve looks references up here.
    std::unordered_map<std::string, Object*> ids;
    // Run in the order queued, so when two overrides set the same field the later one wins.
    std::vector<FieldJob> jobs;
    std::vector<SceneObject*> tops;  // objects made at the top of this document, for rollback
    LoadError assetError;            // an asset's own error, reported as it is
};

// Joins the names from the outermost parent down. It is also called while reporting a parent loop,
// where the chain has no end, so the number of steps is limited.
std::string Builder::PathOf(size_t record) const {
    std::string path = records[record].name;
    int p = records[record].parent;
    for (int guard = 0; p >= 0 && guard < 64; ++guard) {
        path = records[static_cast<size_t>(p)].name + "/" + path;
        p = records[static_cast<size_t>(p)].parent;
    }
    return path;
}

bool Builder::Index(const Json& doc) {
    if (!doc.is_object()) return Fail(-1, "", "expected a JSON object at the top");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "name") return Fail(-1, it.key(), "unknown key");
    }
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) return Fail(-1, "objects", "expected a list of objects");
    records.resize(objs->size());
    for (size_t i = 0; i < objs->size(); ++i) {
        const Json& j = (*objs)[i];
        Record& r = records[i];
        r.json = &j;
        // The default is set before any check can fail, so that an error path has a name to show
        // for this record.
        r.name = "New Object";
        if (!j.is_object())
            return Fail(-1, fmt::format("objects[{}]", i), "expected an object record { ... }");
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!Known(it.key(), kObjectKeys)) return Fail(static_cast<int>(i), it.key(), "unknown key");
        }
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) return Fail(static_cast<int>(i), "name", "expected a string");
            r.name = n->get<std::string>();
        }
        if (auto id = j.find("id"); id != j.end()) {
            if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
                return Fail(static_cast<int>(i), "id", "expected a non-empty string");
            }
            r.id = id->get<std::string>();
            // A slash separates an id from the child names after it in parents and references, so
            // an id that held one could never be found.
            if (r.id.find('/') != std::string::npos)
                return Fail(static_cast<int>(i), "id", "ids may not hold '/'");
            if (!recordById.emplace(r.id, i).second) {
                return Fail(static_cast<int>(i), "id", fmt::format("id '{}' is used twice", r.id));
            }
        }
    }
    // Parents are linked in a second pass, because a record may name a parent that comes later in
    // the list.
    for (size_t i = 0; i < records.size(); ++i) {
        const Json& j = *records[i].json;
        auto p = j.find("parent");
        if (p == j.end() || p->is_null()) continue;
        if (!p->is_string()) return Fail(static_cast<int>(i), "parent", "expected the id of an object");
        // "id/Child/Sub" names an object inside a prefab instance by the names below it.
        const std::string text = p->get<std::string>();
        // "5/Turrets/Row" splits into the id "5" and the path "Turrets/Row". Without a slash,
        // substr takes the whole text as the id and parentPath stays empty.
        const size_t slash = text.find('/');
        const std::string parentId = text.substr(0, slash);
        auto it = recordById.find(parentId);
        if (it == recordById.end()) {
            return Fail(static_cast<int>(i), "parent", fmt::format("no object with id '{}'", parentId));
        }
        records[i].parent = static_cast<int>(it->second);
        records[it->second].pointedAt = true;
        if (slash != std::string::npos) records[i].parentPath = text.substr(slash + 1);
    }
    if (options.checkOnly) MarkPointedAt(doc);
    return CheckNesting();
}

// Every "#id" or "#id/Child" string anywhere in the document marks the record of that id.
void Builder::MarkPointedAt(const Json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (!text.starts_with("#")) return;
        // For "#12/Gun" the slash is at 3, so two characters are taken: "12". With no slash the
        // length is huge and substr takes the rest of the string. Text that is not a known id is
        // ignored here, since any string starting with "#", such as a colour, gets this far.
        auto it = recordById.find(text.substr(1, text.find('/') - 1));
        if (it != recordById.end()) records[it->second].pointedAt = true;
        return;
    }
    if (value.is_structured()) {
        for (const Json& inner : value)
            MarkPointedAt(inner);
    }
}

// Parent chains are walked here once, without recursion, so that a loop or a chain deeper than any scene
// needs is an error before Make (which recurses along unmade parents) and the tree walks after it see one.
bool Builder::CheckNesting() {
    // -1 means not known yet. A depth is stored once, so later walks stop at the first record that
    // has one.
    std::vector<int> depth(records.size(), -1);
    std::vector<size_t> chain;
    for (size_t i = 0; i < records.size(); ++i) {
        chain.clear();
        size_t at = i;
        while (depth[at] < 0 && records[at].parent >= 0) {
            // Without a loop, at most all records but one have a parent to follow. A chain as long
            // as the list that still goes on must have come back to a record it already holds.
            if (chain.size() >= records.size())
                return Fail(static_cast<int>(i), "parent", "the parent chain loops");
            chain.push_back(at);
            at = static_cast<size_t>(records[at].parent);
        }
        if (depth[at] < 0) depth[at] = 0;
        // Unwinds from the top down, so a parent's depth is known before its child's. For C under
        // B under A, starting at C, the chain is C, B; A gets 0, then B gets 1 and C gets 2.
        for (size_t k = chain.size(); k-- > 0;) {
            const size_t r = chain[k];
            depth[r] = depth[static_cast<size_t>(records[r].parent)] + 1;
            if (depth[r] > SceneLoader::kMaxDepth) {
                return Fail(static_cast<int>(r), "parent",
                            fmt::format("objects nest deeper than {} levels", SceneLoader::kMaxDepth));
            }
        }
    }
    return true;
}

// Makes the parent record first if needed, so records may come in any order. Run calls this for
// each index, and a record already made as someone's parent returns at once.
bool Builder::Make(size_t index) {
    Record& r = records[index];
    if (r.state == 2) return true;
    if (r.state == 1) return Fail(static_cast<int>(index), "parent", "the parent chain loops");
    r.state = 1;
    Transform* parent = options.parent;
    if (r.parent >= 0) {
        if (!Make(static_cast<size_t>(r.parent))) return false;
        parent = &records[static_cast<size_t>(r.parent)].object->GetTransform();
        // Walks down one name at a time. For "Turrets/Row" the first piece ends at 7 and the next
        // starts at 8; the last ends at the length, 11, and start becomes 12, which ends the loop.
        // An empty path leaves the parent as it is.
        for (size_t start = 0; !r.parentPath.empty() && start <= r.parentPath.size();) {
            const size_t end = std::min(r.parentPath.find('/', start), r.parentPath.size());
            const std::string child = r.parentPath.substr(start, end - start);
            parent = parent->Find(child);
            if (parent == nullptr) {
                return Fail(static_cast<int>(index), "parent",
                            fmt::format("no child '{}' on the way to '{}'", child, r.parentPath));
            }
            start = end + 1;
        }
    }
    const bool ok = r.json->contains("prefab") ? MakeInstance(index, parent) : MakePlain(index, parent);
    if (!ok) return false;
    records[index].state = 2;
    // Registered for Resolve. This cannot replace a component's entry, because MakeComponent
    // refuses ids that belong to an object record.
    if (!records[index].id.empty()) ids[records[index].id] = records[index].object;
    return true;
}

// A key that is absent leaves the object's value alone, so a prefab instance keeps what its
// template had.
bool Builder::ApplyHeader(size_t index, const Json& j, SceneObject& o) {
    const int rec = static_cast<int>(index);
    if (auto t = j.find("tag"); t != j.end()) {
        if (!t->is_string()) return Fail(rec, "tag", "expected a string");
        o.SetTag(t->get<std::string>());
    }
    if (auto l = j.find("layer"); l != j.end()) {
        // The range is checked on the wide value before it is narrowed. As an int, 4294967296
        // could wrap to 0 and pass as a valid layer.
        if (!l->is_number_integer() || l->get<long long>() < 0 || l->get<long long>() > 31) {
            return Fail(rec, "layer", "expected a layer number 0..31");
        }
        o.SetLayer(l->get<int>());
    }
    if (auto a = j.find("active"); a != j.end()) {
        if (!a->is_boolean()) return Fail(rec, "active", "expected true or false");
        o.SetActive(a->get<bool>());  // deferred: only the flag changes now
    }
    return true;
}

// Sets position, rotation and scale at once and queues the same record for fields that the
// transform's type declares itself. A null record means the file has no "transform" key, and
// nothing changes.
bool Builder::ApplyTransform(size_t index, const Json* tj, Transform& t, bool allowType) {
    if (tj == nullptr) return true;
    const int rec = static_cast<int>(index);
    if (!tj->is_object()) return Fail(rec, "transform", "expected a record { ... }");
    Vector3 v;
    if (auto p = tj->find("position"); p != tj->end()) {
        if (!Vector3FromJson(*p, v))
            return Fail(rec, "transform.position", "expected [x, y, z] of finite numbers");
        t.SetLocalPosition(v);
    }
    if (auto p = tj->find("rotation"); p != tj->end()) {
        if (!Vector3FromJson(*p, v))
            return Fail(rec, "transform.rotation", "expected Euler degrees [x, y, z], finite");
        t.SetLocalEulerAngles(v);
    }
    if (auto p = tj->find("scale"); p != tj->end()) {
        if (!Vector3FromJson(*p, v))
            return Fail(rec, "transform.scale", "expected [x, y, z] of finite numbers");
        t.SetLocalScale(v);
    }
    // An instance's transform comes from its template already made, so a type named here could not
    // take effect.
    if (!allowType && tj->contains("type"))
        return Fail(rec, "transform.type", "a prefab instance keeps its type");
    jobs.push_back({&t, tj, index, "transform", true});
    return true;
}

// Makes an object that is written out in the file. The transform must be created before the
// object, since its type is fixed when CreateObject takes it over.
bool Builder::MakePlain(size_t index, Transform* parent) {
    const Json& j = *records[index].json;
    const int rec = static_cast<int>(index);
    const Json* tj = nullptr;
    // Stays null when the record names no type.
    std::unique_ptr<Transform> transform;
    if (auto t = j.find("transform"); t != j.end()) {
        tj = &*t;
        if (tj->is_object() && tj->contains("type")) {
            const Json& type = (*tj)["type"];
            const auto* entry =
                type.is_string() ? ComponentRegistry::Instance().Find(type.get<std::string>()) : nullptr;
            if (entry == nullptr)
                return Fail(rec, "transform.type", fmt::format("unknown transform type {}", type.dump()));
            // The registry hands out components of any kind, so the type is checked first. Until
            // release the unique_ptr owns the new component and frees it on the error path.
            std::unique_ptr<Component> made = entry->create();
            if (dynamic_cast<Transform*>(made.get()) == nullptr) {
                return Fail(rec, "transform.type", fmt::format("{} is not a transform", entry->name));
            }
            transform.reset(static_cast<Transform*>(made.release()));
        }
    }
    SceneObject* o = world.CreateObject(records[index].name, std::move(transform), parent, options.scene);
    records[index].object = o;
    if (records[index].parent < 0) tops.push_back(o);  // rollback must see it even if the rest fails
    if (!ApplyHeader(index, j, *o) || !ApplyTransform(index, tj, o->GetTransform(), true)) return false;
    if (j.contains("overrides")) return Fail(rec, "overrides", "only prefab instances take overrides");
    return MakeComponents(index, *o);
}

bool Builder::MakeComponents(size_t index, SceneObject& o) {
    const Json& j = *records[index].json;
    auto cs = j.find("components");
    if (cs == j.end()) return true;
    if (!cs->is_array()) return Fail(static_cast<int>(index), "components", "expected a list of components");
    for (size_t i = 0; i < cs->size(); ++i) {
        if (!MakeComponent(index, o, (*cs)[i], fmt::format("components[{}]", i))) return false;
    }
    return true;
}

// Adds one component and applies "enabled" at once; its fields wait in the queue, as they may
// refer to objects that are not made yet.
bool Builder::MakeComponent(size_t index, SceneObject& o, const Json& c, const std::string& at) {
    const int rec = static_cast<int>(index);
    if (!c.is_object()) return Fail(rec, at, "expected a component record { ... }");
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& k = it.key();
        if (k != "type" && k != "id" && k != "enabled" && k != "fields")
            return Fail(rec, at + "." + k, "unknown key");
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string())
        return Fail(rec, at + ".type", "expected a component type name");
    const auto* entry = ComponentRegistry::Instance().Find(type->get<std::string>());
    if (entry == nullptr) {
        return Fail(rec, at + ".type", fmt::format("unknown component type '{}'", type->get<std::string>()));
    }
    std::unique_ptr<Component> made = entry->create();
    // Tested before the component is attached, so that an object never ends up with a second
    // transform.
    if (dynamic_cast<Transform*>(made.get()) != nullptr) {
        return Fail(rec, at + ".type", "the transform belongs in the object's \"transform\" record");
    }
    Component* comp = o.AddComponent(std::move(made));  // deferred: no hook yet
    if (auto en = c.find("enabled"); en != c.end()) {
        // Null when the component is not a Behaviour. Such a component has no enabled flag, so the
        // key itself is an error there.
        auto* b = dynamic_cast<Behaviour*>(comp);
        if (!en->is_boolean() || b == nullptr)
            return Fail(rec, at + ".enabled", "expected true or false on a behaviour");
        b->SetEnabled(en->get<bool>());
    }
    if (auto id = c.find("id"); id != c.end()) {
        if (!id->is_string() || id->get_ref<const std::string&>().empty())
            return Fail(rec, at + ".id", "expected a string");
        const std::string& name = id->get_ref<const std::string&>();
        // Both maps are needed. An object later in the list is not in ids yet but is already in
        // recordById, while a failed emplace finds an id used by an earlier component.
        if (recordById.count(name) != 0 || !ids.emplace(name, comp).second) {
            return Fail(rec, at + ".id", fmt::format("id '{}' is used twice", name));
        }
    }
    if (auto f = c.find("fields"); f != c.end()) {
        if (!f->is_object()) return Fail(rec, entry->name, "expected \"fields\" to be a record { ... }");
        jobs.push_back({comp, &*f, index, entry->name, false});
    }
    return true;
}

bool Builder::MakeInstance(size_t index, Transform* parent) {
    const Json& j = *records[index].json;
    const int rec = static_cast<int>(index);
    // The const [] requires the key to exist. Make calls this function only for records that have
    // "prefab".
    const Json& p = j["prefab"];
    if (!p.is_string()) return Fail(rec, "prefab", "expected the path of a prefab");
    std::string path = p.get<std::string>();
    if (path.starts_with("@")) path.erase(0, 1);
    LoadError inner;
    SceneObject* tmpl = assets.LoadPrefab(path, inner);
    if (tmpl == nullptr) {
        // A file name in the inner error means the prefab has an error of its own, which is passed
        // on with its own place. Otherwise the error belongs to this record's "prefab" key.
        if (!inner.file.empty()) {
            err = inner;
            return false;
        }
        return Fail(rec, "prefab", inner.message);
    }
    const bool standIn = options.checkOnly && !records[index].pointedAt && !j.contains("overrides");
    SceneObject* o = standIn ? MakeStandIn(*tmpl, parent) : CloneTree(*tmpl, parent, options.scene, inner);
    if (o == nullptr) {
        err = inner;
        return false;
    }
    records[index].object = o;
    if (records[index].parent < 0) tops.push_back(o);
    // Without a name in the file the record takes the template's, so that error paths show the
    // real name and not "New Object".
    if (j.contains("name"))
        o->SetName(records[index].name);
    else
        records[index].name = o->GetName();
    if (j.contains("components"))
        return Fail(rec, "components", "add components in the prefab, or use overrides");
    const Json* tj = j.contains("transform") ? &j["transform"] : nullptr;
    if (!ApplyHeader(index, j, *o) || !ApplyTransform(index, tj, o->GetTransform(), false)) return false;
    return QueueOverrides(index, *o);
}

// The instance's own record (name, tag, layer, active, transform fields) is still read onto the stand-in, so
// its transform is of the template's type: a UI prefab's rect fields must not read as unknown.
SceneObject* Builder::MakeStandIn(const SceneObject& tmpl, Transform* parent) {
    // Stays null when the template's transform type is not in the registry.
    std::unique_ptr<Transform> transform;
    if (const auto* entry = ComponentRegistry::Instance().Find(tmpl.GetTransform().GetTypeName())) {
        std::unique_ptr<Component> made = entry->create();
        if (dynamic_cast<Transform*>(made.get()) != nullptr)
            transform.reset(static_cast<Transform*>(made.release()));
    }
    return world.CreateObject(tmpl.GetName(), std::move(transform), parent, options.scene);
}

// Counts only living components whose type name is exactly `type`. With two Guns, nth 0 gives the
// first, 1 the second, and 2 gives nullptr.
static Component* FindComponentByType(SceneObject& o, const std::string& type, int nth) {
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || c->GetTypeName() != type) continue;
        if (nth-- == 0) return c.get();
    }
    return nullptr;
}

// "A/B" below `root`, by names; "" is the root itself.
static SceneObject* FindByPath(SceneObject& root, const std::string& path) {
    SceneObject* at = &root;
    size_t start = 0;
    while (at != nullptr && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        Transform* t = at->GetTransform().Find(path.substr(start, end - start));
        at = t != nullptr ? &t->GetSceneObject() : nullptr;
        start = end + 1;
    }
    return at;
}

bool Builder::QueueOverrides(size_t index, SceneObject& o) {
    const Json& j = *records[index].json;
    auto ov = j.find("overrides");
    if (ov == j.end()) return true;
    if (!ov->is_array()) return Fail(static_cast<int>(index), "overrides", "expected a list of overrides");
    for (size_t i = 0; i < ov->size(); ++i) {
        if (!QueueOverride(index, o, (*ov)[i], fmt::format("overrides[{}]", i))) return false;
    }
    return true;
}

// Applies one override to an object inside the instance. "active" takes effect at once, while
// fields are queued like those of a plain component, so they may refer to objects made later.
bool Builder::QueueOverride(size_t index, SceneObject& o, const Json& e, const std::string& at) {
    const int rec = static_cast<int>(index);
    if (!e.is_object()) return Fail(rec, at, "expected an override record { ... }");
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        if (k != "path" && k != "component" && k != "index" && k != "fields" && k != "active") {
            return Fail(rec, at + "." + k, "unknown key");
        }
    }
    if (e.contains("path") && !e["path"].is_string())
        return Fail(rec, at + ".path", "expected a path like \"A/B\"");
    // A missing path reads as "", which FindByPath takes as the instance's root.
    const std::string path = e.value("path", std::string());
    SceneObject* target = FindByPath(o, path);
    if (target == nullptr) return Fail(rec, at + ".path", fmt::format("the prefab has no object '{}'", path));
    if (auto a = e.find("active"); a != e.end()) {
        if (!a->is_boolean()) return Fail(rec, at + ".active", "expected true or false");
        target->SetActive(a->get<bool>());
    }
    // An override that only switches an object on or off needs no component.
    if (!e.contains("component")) {
        if (e.contains("fields"))
            return Fail(rec, at + ".component", "name the component the fields belong to");
        return true;
    }
    if (!e["component"].is_string()) return Fail(rec, at + ".component", "expected a component type name");
    const std::string type = e["component"].get<std::string>();
    // Stays 0 when there is no "index", which picks the first component of the type.
    int nth = 0;
    if (e.contains("index") && (!IntFromJson(e["index"], nth) || nth < 0))
        return Fail(rec, at + ".index", "expected a number from 0");
    Component* c = FindComponentByType(*target, type, nth);
    if (c == nullptr) return Fail(rec, at + ".component", fmt::format("'{}' has no {}", path, type));
    auto f = e.find("fields");
    // Even without fields, the component had to be found, so a wrong type name has been reported
    // by now.
    if (f == e.end()) return true;
    if (!f->is_object()) return Fail(rec, at + ".fields", "expected a record { ... }");
    jobs.push_back({c, &*f, index, type, false});
    return true;
}

// Turns a reference string into a live object by its first character. It runs after every record
// is made, so an id missing from the map is truly not in this document.
bool Builder::Resolve(const std::string& token, Object*& target, std::string& why) {
    if (token.starts_with("#")) {
        const size_t slash = token.find('/');
        // For "#7/Gun" the slash is at 2, so one character is taken: "7".
        const std::string id = token.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        auto it = ids.find(id);
        if (it == ids.end()) {
            why = fmt::format("dangling reference: no object or component with id '{}' in this file", id);
            return false;
        }
        target = it->second;
        if (slash == std::string::npos) return true;
        // Only an object has children to walk through. If the id belongs to a component the cast
        // gives null, and the reference is reported as dangling.
        auto* o = dynamic_cast<SceneObject*>(target);
        target = o != nullptr ? FindByPath(*o, token.substr(slash + 1)) : nullptr;
        if (target == nullptr) why = fmt::format("dangling reference: nothing at {}", token);
        return target != nullptr;
    }
    if (token.starts_with("@")) {
        LoadError inner;
        target = assets.Resolve(token.substr(1), inner);
        if (target != nullptr) return true;
        // The field reader carries only a message, so the asset's full error is kept aside for
        // RunJob.
        if (!inner.file.empty()) assetError = inner;
        why = inner.message;
        return false;
    }
    if (token.starts_with("~") && options.external != nullptr) {
        const size_t n = static_cast<size_t>(std::strtoul(token.c_str() + 1, nullptr, 10));
        // The number is an index into the list the writer filled, so "~2" is its third entry. The
        // target may have been destroyed since then, so it must also be alive.
        if (n < options.external->size()) {
            target = (*options.external)[n];
            if (IsAlive(target)) return true;
        }
        why = "the referenced object is gone";
        return false;
    }
    why = fmt::format("bad reference '{}': use \"#id\" (this file), \"@path\" (an asset) or null", token);
    return false;
}

// Reads one queued record onto its target through the target's own Reflect, with Resolve handling
// the references.
bool Builder::RunJob(const FieldJob& job) {
    JsonFieldReader reader(*job.fields, [this](const std::string& t, Object*& o, std::string& why) {
        return Resolve(t, o, why);
    });
    if (job.isTransform) {
        for (const char* k : kTransformKeys)
            reader.Skip(k);
        static_cast<Transform*>(job.target)->Reflect(reader);
    } else {
        static_cast<Component*>(job.target)->Reflect(reader);
    }
    // Must follow Reflect, because only then is it known which keys the type declares.
    reader.Finish();
    if (!reader.Failed()) return true;
    // An error inside a referenced asset comes first, as it names the file where the problem is
    // and not just the field that led there.
    if (!assetError.Empty()) {
        err = assetError;
        return false;
    }
    return Fail(static_cast<int>(job.record), job.label + "." + reader.ErrorField(), reader.ErrorMessage());
}

void Builder::Rollback() {
    // Nothing here is awake yet, so destroying runs no hook.
    for (SceneObject* o : tops)
        world.Destroy(o);
    tops.clear();
}

// Runs the stages in order and skips the rest after the first failure. On failure `roots` is left
// as it was.
bool Builder::Run(const Json& doc, std::vector<SceneObject*>& roots) {
    bool ok = Index(doc);
    for (size_t i = 0; ok && i < records.size(); ++i)
        ok = Make(i);
    // Called when all objects exist but none of the queued fields has been read.
    if (ok && options.onObjectsMade) options.onObjectsMade(tops);
    for (size_t i = 0; ok && i < jobs.size(); ++i)
        ok = RunJob(jobs[i]);
    if (!ok) {
        Rollback();
        return false;
    }
    // Goes by records and not by tops, which is in the order of making. If record 0 has record 2
    // as its parent and record 1 is a root, tops holds 2, 1 but roots gets 1, 2. Roots are
    // appended to what the caller's list already holds.
    for (const Record& r : records) {
        if (r.parent < 0) roots.push_back(r.object);
    }
    return true;
}

}  // namespace

bool SceneLoader::Build(const Json& doc, const std::string& file, const BuildOptions& options,
                        std::vector<SceneObject*>& roots, LoadError& err) {
    Builder builder(file, options, err);
    return builder.Run(doc, roots);
}

static void ValidateTree(SceneObject& o) {
    // Goes by index and reads the size again each time, so an OnValidate that adds a component
    // does not break the loop.
    for (size_t i = 0; i < o.Components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.Components()[i].get());
        if (b != nullptr && !b->IsDestroyed()) b->OnValidate();
    }
    // A copy of the child list, so an OnValidate further down that changes the children does not
    // disturb this loop.
    auto kids = o.GetTransform().Children();
    for (Transform* child : kids)
        ValidateTree(child->GetSceneObject());
}

void SceneLoader::Validate(const std::vector<SceneObject*>& roots) {
    for (SceneObject* r : roots) {
        // Tested just before each tree, since OnValidate in an earlier tree may have destroyed
        // this root.
        if (IsAlive(r)) ValidateTree(*r);
    }
}

}  // namespace engine
