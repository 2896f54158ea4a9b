// The one declaration of a component's serialised fields. A type lists its fields once, in Reflect:
//     void Reflect(engine::FieldVisitor& f) override { Base::Reflect(f); f.Field("_speed", _speed); }
// and the same list loads data files, clones objects and dumps state (the visitors live in the scene module).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object/math.h"
#include "platform/object/object.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/object/type_name.h"

namespace engine {

// Names of an enum's values 0..n-1, as data files spell them. Declare next to the enum with
//     TG_ENUM_NAMES(TurretTier, "TierOne", "TierTwo", ...)
#define TG_ENUM_NAMES(Enum, ...)                                              \
    inline std::span<const char* const> EnumNamesOf(const Enum*) {            \
        static const char* const names[] = {__VA_ARGS__};                     \
        return {names, sizeof(names) / sizeof(names[0])};                      \
    }

// Type-erased view of one Ref<T> field.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    virtual Object* Get() const = 0;
    // False when `target` fits no T (a scene object is searched for a T component first). nullptr clears.
    virtual bool Set(Object* target) = 0;
    // For a copier: `target` is of the same dynamic type as what some slot of this type held (that object
    // itself or its copy), so it fits without being checked. Not for anything read from outside.
    virtual void SetFitting(Object* target) = 0;
    virtual const std::string& TargetTypeName() const = 0;
};

template <typename T>
class TypedRefSlot final : public RefSlot {
public:
    explicit TypedRefSlot(Ref<T>& r) : ref(r) {}
    Object* Get() const override {
        if constexpr (std::is_base_of_v<Object, T>) return ref.Get();
        else return dynamic_cast<Object*>(ref.Get());
    }
    bool Set(Object* target) override {
        if (target == nullptr) {
            ref.Reset();
            return true;
        }
        if (T* t = dynamic_cast<T*>(target)) {
            ref = t;
            return true;
        }
        if constexpr (!std::is_same_v<T, SceneObject>) {
            if (auto* so = dynamic_cast<SceneObject*>(target)) {
                if (T* c = so->GetComponent<T>()) {
                    ref = c;
                    return true;
                }
            }
        }
        return false;
    }
    void SetFitting(Object* target) override {
        if constexpr (std::is_base_of_v<Object, T>) {
            if (target == nullptr) ref.Reset();
            else ref = static_cast<T*>(target);
        } else {
            Set(target);
        }
    }
    const std::string& TargetTypeName() const override;

private:
    Ref<T>& ref;
};

class FieldVisitor;

template <typename T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // `name` is nullptr for the elements of a list.
    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vector2& v) = 0;
    virtual void Value(const char* name, Vector3& v) = 0;
    virtual void Value(const char* name, Quaternion& v) = 0;
    virtual void Value(const char* name, Color& v) = 0;
    virtual void EnumValue(const char* name, int& value, std::span<const char* const> names) = 0;
    // An int the data may set only within [min, max] (a count that sizes work at start-up, say); a loader
    // reports anything beyond as an error, other visitors treat it as a plain int.
    virtual void BoundedValue(const char* name, int& v, int min, int max) { Value(name, v); }
    virtual void Reference(const char* name, RefSlot& slot) = 0;
    // Lists and records: Begin returns false when the visitor skips them (field absent in a file).
    // A loader sets `count` to the file's length; other visitors leave it.
    virtual bool BeginList(const char* name, size_t& count) = 0;
    virtual void EndList() = 0;
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;

    template <typename T>
    void Field(const char* name, T& v) {
        if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(v);
            EnumValue(name, i, EnumNamesOf(static_cast<const T*>(nullptr)));
            v = static_cast<T>(i);
        } else if constexpr (Reflectable<T>) {
            if (!BeginRecord(name)) return;
            v.Reflect(*this);
            EndRecord();
        } else {
            Value(name, v);
        }
    }
    void Field(const char* name, int& v, int min, int max) { BoundedValue(name, v, min, max); }
    template <typename T>
    void Field(const char* name, Ref<T>& r) {
        TypedRefSlot<T> slot(r);
        Reference(name, slot);
    }
    template <typename T>
    void Field(const char* name, std::vector<T>& list) {
        static_assert(!std::is_same_v<T, bool>, "use std::vector<int> for flags");
        size_t n = list.size();
        if (!BeginList(name, n)) return;
        list.resize(n);
        for (size_t i = 0; i < n; ++i) Field(nullptr, list[i]);
        EndList();
    }
};

template <typename T>
const std::string& TypedRefSlot<T>::TargetTypeName() const {
    return TypeName<T>();
}

}  // namespace engine
