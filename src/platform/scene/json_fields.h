// The two JSON field visitors: JsonFieldReader fills declared fields from a file's "fields" object,
// JsonFieldWriter turns current field values into one. Loading, dumps and cloning all go through them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/field_visitor.h"

namespace engine {

using Json = nlohmann::json;

// Number for a float that prints in its shortest exact form ("0.1", not "0.100000001").
Json FloatToJson(float v);
// Euler degrees, rounded to 1/1000 degree and folded into [0, 360) so that dumps repeat exactly.
Json RotationToJson(const Quaternion& q);
// A number that fits a float (finite, within range); false otherwise, never infinity.
bool FloatFromJson(const Json& j, float& out);
// A whole number that fits an int; false otherwise, never a wrapped value.
bool IntFromJson(const Json& j, int& out);
// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with 0..1 channels; false when `j` is neither.
bool ColorFromJson(const Json& j, Color& out);
// [x, y] / [x, y, z] of numbers that fit a float.
bool Vector2FromJson(const Json& j, Vector2& out);
bool Vector3FromJson(const Json& j, Vector3& out);
Json Vector2ToJson(const Vector2& v);
Json Vector3ToJson(const Vector3& v);

class JsonFieldReader final : public FieldVisitor {
public:
    // Turns a reference token (a string from the file) into its target; false with `why` when it has none.
    using Resolver = std::function<bool(const std::string& token, Object*& target, std::string& why)>;

    JsonFieldReader(const Json& fields, Resolver resolver);

    // After Reflect: reports fields the file names but the type does not declare.
    void Finish();
    // A key of the top record that is read elsewhere and never counts as unknown.
    void Skip(const char* key);
    bool Failed() const { return failed; }
    // Where the first error happened ("_pools[2].prefab") and what it was.
    const std::string& ErrorField() const { return errorField; }
    const std::string& ErrorMessage() const { return errorMessage; }

    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, Vector2& v) override;
    void Value(const char* name, Vector3& v) override;
    void Value(const char* name, Quaternion& v) override;
    void Value(const char* name, Color& v) override;
    void EnumValue(const char* name, int& value, std::span<const char* const> names) override;
    void BoundedValue(const char* name, int& v, int min, int max) override;
    void Reference(const char* name, RefSlot& slot) override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;

private:
    struct Frame {
        const Json* node;
        std::string path;
        size_t next = 0;                // lists: the element the next unnamed visit takes
        // Records: the values of the file's keys that the type declared, each once. Kept as places in the
        // file rather than names, so a declared field the file leaves out costs nothing.
        std::vector<const Json*> used;
    };
    // The value for `name` (or the next list element), nullptr when absent or after an error.
    const Json* Take(const char* name);
    std::string HerePath() const;
    void Fail(const std::string& path, const std::string& message);
    void FailHere(const std::string& message);
    void CheckUnknown(const Frame& f);
    static void MarkUsed(Frame& f, const Json* value);

    std::vector<Frame> frames;
    Resolver resolver;
    const char* lastName = nullptr;  // the field Take found last (nullptr: list element lastIndex)
    size_t lastIndex = 0;
    bool failed = false;
    std::string errorField;
    std::string errorMessage;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    // The file's token for a reference target (never called with nullptr).
    using RefWriter = std::function<Json(Object* target)>;

    explicit JsonFieldWriter(RefWriter refWriter);
    // The "fields" object written so far.
    Json& Result() { return stack.front().value; }

    void Value(const char* name, bool& v) override { Put(name, v); }
    void Value(const char* name, int& v) override { Put(name, v); }
    void Value(const char* name, float& v) override { Put(name, FloatToJson(v)); }
    void Value(const char* name, std::string& v) override { Put(name, v); }
    void Value(const char* name, Vector2& v) override { Put(name, Vector2ToJson(v)); }
    void Value(const char* name, Vector3& v) override { Put(name, Vector3ToJson(v)); }
    void Value(const char* name, Quaternion& v) override { Put(name, RotationToJson(v)); }
    void Value(const char* name, Color& v) override;
    void EnumValue(const char* name, int& value, std::span<const char* const> names) override;
    void Reference(const char* name, RefSlot& slot) override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override { End(); }
    bool BeginRecord(const char* name) override;
    void EndRecord() override { End(); }

private:
    struct Frame {
        std::string name;
        Json value;
    };
    void Put(const char* name, Json v);
    void End();

    std::vector<Frame> stack;
    RefWriter refWriter;
};

}  // namespace engine
