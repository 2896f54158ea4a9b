/*
 * Copies a tree in two passes. The first walks the original depth-first and makes every object and
 * component empty, noting original-to-copy pairs and one field job per component. The second runs
 * the jobs: a component's Reflect fills the tape through the recorder, then its copy's Reflect
 * reads the tape back through the player. Splitting the passes lets a reference point at an object
 * that comes later in the tree. Both passes share the scratch members, so one copier handles one
 * copy at a time. A failure in either pass ends in Rollback.
 */
#include "platform/scene/tree_copier.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"

namespace engine {

namespace {

using Cell = TreeCopier::Cell;

// Reads a component's fields, in visiting order, into the tape.
class TapeRecorder final : public FieldVisitor {
public:
    TapeRecorder(std::vector<Cell>& t, std::vector<std::string>& s, size_t& used) : tape(t), texts(s), textsUsed(used) {}

    void Value(const char*, bool& v) override { tape.emplace_back(v); }
    void Value(const char*, int& v) override { tape.emplace_back(v); }
    void Value(const char*, float& v) override { tape.emplace_back(v); }
    void Value(const char*, std::string& v) override {
        // Grows the pool only when all its strings are taken by this component. Entries at or past
        // textsUsed are leftovers from earlier components.
        if (textsUsed == texts.size()) texts.emplace_back();
        texts[textsUsed].assign(v);
        tape.emplace_back(TreeCopier::Text{textsUsed++});
    }
    void Value(const char*, Vector2& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector3& v) override { tape.emplace_back(v); }
    void Value(const char*, Quaternion& v) override { tape.emplace_back(v); }
    void Value(const char*, Color& v) override { tape.emplace_back(v); }
    void EnumValue(const char*, int& value, std::span<const char* const>) override { tape.emplace_back(value); }
    void Reference(const char*, RefSlot& slot) override {
        tape.emplace_back(TreeCopier::Target{slot.Get(), &typeid(slot)});
    }
    bool BeginList(const char*, size_t& count) override {
        // The length goes in front of the elements, which add their own cells: three ints visited
        // in a list make four cells. Records leave no cell of their own.
        tape.emplace_back(TreeCopier::ListLength{count});
        return true;
    }
    void EndList() override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}

private:
    std::vector<Cell>& tape;
    std::vector<std::string>& texts;
    size_t& textsUsed;
};

// Writes the tape into the copy's component; references go through `remap`. The copy is of the same type,
// so it visits the same fields in the same order; anything else stops the copy with an error.
template <typename Remap>
class TapePlayer final : public FieldVisitor {
public:
    TapePlayer(const std::vector<Cell>& t, const std::vector<std::string>& s, Remap r)
        : tape(t), texts(s), remap(r) {}

    bool Failed() const { return !error.empty(); }
    const std::string& Error() const { return error; }
    const std::string& ErrorField() const { return errorField; }
    // Call after Reflect has returned. Cells left over mean the copy visited fewer fields, which
    // no single read can notice. An earlier error is kept, since it names the field.
    void Finish() {
        if (!Failed() && next != tape.size()) Fail(nullptr, "the copy has fewer fields than the original");
    }

    void Value(const char* name, bool& v) override { Take(name, v); }
    void Value(const char* name, int& v) override { Take(name, v); }
    void Value(const char* name, float& v) override { Take(name, v); }
    void Value(const char* name, std::string& v) override {
        if (const auto* t = Next<TreeCopier::Text>(name)) v.assign(texts[t->index]);
    }
    void Value(const char* name, Vector2& v) override { Take(name, v); }
    void Value(const char* name, Vector3& v) override { Take(name, v); }
    void Value(const char* name, Quaternion& v) override { Take(name, v); }
    void Value(const char* name, Color& v) override { Take(name, v); }
    void EnumValue(const char* name, int& value, std::span<const char* const>) override { Take(name, value); }
    void Reference(const char* name, RefSlot& slot) override {
        const auto* target = Next<TreeCopier::Target>(name);
        if (target == nullptr) return;
        // Null stays null, and a target outside the copied tree comes back unchanged, so the copy
        // shares it with the original.
        Object* mapped = remap(target->object);
        // A slot of the same kind held the original target, and a copy has its original's type: it fits.
        if (target->slot == &typeid(slot)) {
            slot.SetFitting(mapped);
        } else if (!slot.Set(mapped)) {
            Fail(name, fmt::format("{} is not a {}", mapped->GetName(), slot.TargetTypeName()));
        }
    }
    bool BeginList(const char* name, size_t& count) override {
        const auto* n = Next<TreeCopier::ListLength>(name);
        if (n == nullptr) return false;
        // Replaces the copy's own count with the original's length.
        count = n->n;
        return true;
    }
    void EndList() override {}
    bool BeginRecord(const char*) override { return !Failed(); }
    void EndRecord() override {}

private:
    template <typename T>
    const T* Next(const char* name) {
        if (Failed()) return nullptr;
        // get_if matches the exact type, so a bool cell is never taken as an int, and running off
        // the tape's end counts as a mismatch too. Enums are recorded as int, so an enum and an
        // int in the same place are not told apart.
        const T* cell = next < tape.size() ? std::get_if<T>(&tape[next]) : nullptr;
        if (cell == nullptr) {
            Fail(name, "the copy's fields differ from the original's");
            return nullptr;
        }
        ++next;
        return cell;
    }
    template <typename T>
    void Take(const char* name, T& v) {
        if (const T* cell = Next<T>(name)) v = *cell;
    }
    // A non-empty message is what marks the player as failed. From then on Next returns null and
    // the remaining fields are left alone.
    void Fail(const char* name, std::string message) {
        errorField = name != nullptr ? name : "";
        error = std::move(message);
    }

    const std::vector<Cell>& tape;
    const std::vector<std::string>& texts;
    Remap remap;
    size_t next = 0;
    std::string error;
    std::string errorField;
};

}  // namespace

SceneObject* TreeCopier::Copy(const SceneObject& original, const Options& opts, LoadError& err) {
    world = &Engine::Current().GetWorld();
    options = &opts;
    error = &err;
    rootFrom = &original;
    rootCopy = nullptr;
    pairs.clear();
    jobs.clear();
    // Every pair must exist before the first field is copied, or a reference to a later object
    // would still lead to the original.
    bool ok = MakeTree(original, opts.parent, opts.scene);
    // Remap's binary search depends on this order.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.from < b.from; });
    for (size_t i = 0; ok && i < jobs.size(); ++i) ok = CopyFields(jobs[i]);
    if (!ok) {
        Rollback();
        return nullptr;
    }
    return rootCopy;
}

// Makes one object with its components, then its children under it. On false, the part already
// made stays for Copy to roll back.
bool TreeCopier::MakeTree(const SceneObject& from, Transform* parent, Scene* scene) {
    const Transform& ft = from.GetTransform();
    std::unique_ptr<Transform> transform;
    // typeid sees the dynamic type here. Only a derived transform has to be made through the
    // registry; a plain one passes a null pointer to CreateObject.
    if (typeid(ft) != typeid(Transform)) {
        const auto* entry = ComponentRegistry::Instance().EntryOf(ft);
        std::unique_ptr<Component> c = entry != nullptr ? entry->create() : nullptr;
        if (SceneObject::As<Transform>(c.get()) == nullptr) {
            *error = {"", PathOf(from), "transform.type",
                      fmt::format("unknown transform type \"{}\"", ft.GetTypeName())};
            return false;
        }
        // Ownership is released only after the type check, so a component that fails it is still
        // freed by `c`.
        transform.reset(static_cast<Transform*>(c.release()));
    }
    // Must be read before rootCopy is set below; the name and active overrides apply to the root
    // alone.
    const bool isRoot = rootCopy == nullptr;
    const std::string& name = isRoot && options->rootName != nullptr ? *options->rootName : from.GetName();
    SceneObject* to = world->CreateObject(name, std::move(transform), parent, scene, from.Components().size());
    if (isRoot) rootCopy = to;
    // Object and transform get separate pairs, because a reference may target either.
    pairs.push_back({&from, to});
    pairs.push_back({&ft, &to->GetTransform()});
    to->SetTag(from.GetTag());
    to->SetLayer(from.GetLayer());
    to->SetActive(isRoot && options->rootActive != nullptr ? *options->rootActive : from.ActiveSelf());
    Transform& tt = to->GetTransform();
    tt.SetLocalPosition(ft.LocalPosition());
    tt.SetLocalRotation(ft.LocalRotation());
    tt.SetLocalScale(ft.LocalScale());
    // Reflect is not const as it serves reading and writing alike; the recorder only reads.
    jobs.push_back({const_cast<Transform*>(&ft), &tt, &from});
    MakeComponents(from, *to);
    tt.ReserveChildren(ft.Children().size());
    for (Transform* child : ft.Children()) {
        SceneObject& kid = child->GetSceneObject();
        // A destroyed child gets no pair, so a reference to it is not redirected.
        if (kid.IsDestroyed()) continue;
        if (!MakeTree(kid, &tt, to->GetScene())) return false;
    }
    return true;
}

void TreeCopier::MakeComponents(const SceneObject& from, SceneObject& to) {
    for (const auto& c : from.Components()) {
        // The transform was already handled by MakeTree; taking it here would make a second one.
        if (c->IsDestroyed() || c.get() == &from.GetTransform()) continue;
        // Found by its type, not its name: a copy makes no name strings.
        const auto* entry = ComponentRegistry::Instance().EntryOf(*c);
        if (entry == nullptr) {
            // No file could name it, so no copy can make it either.
            Log::Error(fmt::format("Instantiate: component type {} is not registered, the copy goes without it",
                                   c->GetTypeName()),
                       c.get());
            continue;
        }
        Component* made = to.AddComponent(entry->create());
        // The enabled flag is carried over directly, apart from the field tape.
        if (auto* fb = SceneObject::As<Behaviour>(c.get())) {
            if (auto* tb = SceneObject::As<Behaviour>(made)) tb->SetEnabled(fb->IsEnabled());
        }
        pairs.push_back({c.get(), made});
        jobs.push_back({c.get(), made, &from});
    }
}

// Valid only once Copy has sorted the pairs. With A and its child B copied, B gives B's copy,
// while an outside C gives C.
Object* TreeCopier::Remap(Object* target) const {
    if (target == nullptr) return nullptr;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), target,
                               [](const Pair& p, const Object* t) { return p.from < t; });
    return it != pairs.end() && it->from == target ? it->to : target;
}

bool TreeCopier::CopyFields(const Job& job) {
    tape.clear();
    // Restarting at zero reuses the strings of the previous component, whose tape has already been
    // played.
    size_t textsUsed = 0;
    TapeRecorder recorder(tape, texts, textsUsed);
    job.from->Reflect(recorder);
    auto remap = [this](Object* t) { return Remap(t); };
    TapePlayer<decltype(remap)> player(tape, texts, remap);
    job.to->Reflect(player);
    player.Finish();
    if (!player.Failed()) return true;
    const bool isTransform = job.from == &job.from->GetSceneObject().GetTransform();
    // A component type Door failing at field speed reports "Door.speed"; leftover cells name no
    // field and report just "Door". Transforms of any type report as "transform".
    const std::string label = isTransform ? "transform" : job.from->GetTypeName();
    *error = {"", PathOf(*job.object), label + (player.ErrorField().empty() ? "" : "." + player.ErrorField()),
              player.Error()};
    return false;
}

// Names run from the copied root down, as in "Car/Wheel/Bolt"; parents above the root are left
// out, and the root gives its own name alone.
std::string TreeCopier::PathOf(const SceneObject& object) const {
    std::string path = object.GetName();
    for (const Transform* t = object.GetTransform().Parent(); t != nullptr && &object != rootFrom;
         t = t->Parent()) {
        path = t->GetSceneObject().GetName() + "/" + path;
        if (&t->GetSceneObject() == rootFrom) break;
    }
    return path;
}

// Destroying the root is enough, since every other object was created beneath it. There is no root
// when its own transform could not be made.
void TreeCopier::Rollback() {
    // Nothing of the copy is awake yet, so destroying it runs no hook.
    if (rootCopy != nullptr) world->Destroy(rootCopy);
    rootCopy = nullptr;
}

}  // namespace engine
