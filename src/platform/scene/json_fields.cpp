/*
 * Converts engine values to and from JSON, and reads or writes whole sets of named fields on top
 * of those conversions. JsonFieldReader walks a document with a stack of frames, one per open list
 * or record; its field calls get their value from Take, which also marks object keys as used. The
 * first error is kept and stops all further reading, so callers may declare every field and look
 * at the error once at the end. Finish must come last, as it reports root keys that nobody
 * declared. JsonFieldWriter keeps a similar stack, but builds each list or record apart and stores
 * it in its parent on End.
 */
#include "platform/scene/json_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/scene_manager.h"

namespace engine {

// JSON has no NaN or infinity, so such a value becomes null.
Json FloatToJson(float v) {
    if (!std::isfinite(v)) return Json(nullptr);
    // The shortest text that reads back as the same float, so 0.1f is written 0.1, not 0.100000001.
    return Json(std::strtod(fmt::format("{}", v).c_str(), nullptr));
}

// Writes Euler degrees rounded to three decimals, which hides the noise of the quaternion
// conversion. Rounding can reach a full turn: 359.9996 becomes 360.0, which the subtraction turns
// into 0.
Json RotationToJson(const Quaternion& q) {
    Vector3 e = math::EulerAngles(q);
    Json out = Json::array();
    for (int i = 0; i < 3; ++i) {
        double d = std::round(static_cast<double>(e[i]) * 1000.0) / 1000.0;
        if (d >= 360.0) d -= 360.0;
        if (d == 0.0) d = 0.0;  // never "-0.0"
        out.push_back(FloatToJson(static_cast<float>(d)));
    }
    return out;
}

bool FloatFromJson(const Json& j, float& out) {
    if (!j.is_number()) return false;
    // Beyond float range a number would read as infinity, which no game value survives (a clone writes it
    // as null, a tween time turns it into NaN).
    const double wide = j.get<double>();
    // Tested while still a double: converting a value outside float range is undefined behaviour.
    // On failure `out` keeps its old value.
    if (!std::isfinite(wide) || std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

// `out` must have room for maxCount floats. Elements the list lacks keep what the caller put
// there, which is how a colour without alpha stays opaque. A bad element leaves the earlier ones
// already written, so callers pass a local array and copy it only on success.
static bool FloatsFromJson(const Json& j, float* out, size_t minCount, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!FloatFromJson(j[i], out[i])) return false;
    }
    return true;
}

// Only numbers stored as integers pass: 2.0 is refused although it is whole. `out` is written only
// on success.
bool IntFromJson(const Json& j, int& out) {
    if (!j.is_number_integer()) return false;
    // Unsigned numbers are read as unsigned: read as signed, 2^64-1 would pass as -1.
    if (j.is_number_unsigned()) {
        if (j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) return false;
        out = static_cast<int>(j.get<unsigned long long>());
        return true;
    }
    const auto wide = j.get<long long>();
    if (wide < INT32_MIN || wide > INT32_MAX) return false;
    out = static_cast<int>(wide);
    return true;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes "#RRGGBB", "#RRGGBBAA" or a list of three or four numbers; alpha is 1 when absent. List
// numbers are used as they are, without clamping to 0..1.
bool ColorFromJson(const Json& j, Color& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float ch[4] = {0, 0, 0, 1};
        // Each round reads the two digits at 1 + 2i. "#FF8000" has 7 characters, so i runs from 0
        // to 2 and gives 1, 128/255 (about 0.502) and 0; with 9 characters i = 3 reads the alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    float ch[4] = {0, 0, 0, 1};
    if (!FloatsFromJson(j, ch, 3, 4)) return false;
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool Vector2FromJson(const Json& j, Vector2& out) {
    float v[2];
    if (!FloatsFromJson(j, v, 2, 2)) return false;
    out = {v[0], v[1]};
    return true;
}

bool Vector3FromJson(const Json& j, Vector3& out) {
    float v[3];
    if (!FloatsFromJson(j, v, 3, 3)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

Json Vector2ToJson(const Vector2& v) {
    return Json::array({FloatToJson(v.x), FloatToJson(v.y)});
}
Json Vector3ToJson(const Vector3& v) {
    return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)});
}

// ---- reader ----

JsonFieldReader::JsonFieldReader(const Json& fields, Resolver r) : resolver(std::move(r)) {
    // The frame points into the caller's document, which must outlive the reader and stay
    // unchanged, since used values are recognised by address.
    frames.push_back({&fields, "", 0, {}});
}

// Only the first error is kept; later ones are often just its consequences.
void JsonFieldReader::Fail(const std::string& path, const std::string& message) {
    if (failed) return;
    failed = true;
    errorField = path;
    errorMessage = message;
}

// The one way to a value. In a list the name is ignored and the next element is handed out; in a
// record the key is looked up and marked. nullptr means absent, past the end or already failed,
// and the callers then leave their variable alone, so defaults survive.
const Json* JsonFieldReader::Take(const char* name) {
    if (failed) return nullptr;
    Frame& f = frames.back();
    if (f.node->is_array()) {
        if (f.next >= f.node->size()) return nullptr;
        // No name tells HerePath to use the index instead.
        lastName = nullptr;
        lastIndex = f.next;
        return &(*f.node)[f.next++];
    }
    if (name == nullptr) return nullptr;
    lastName = name;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    MarkUsed(f, &*it);
    return &*it;
}

void JsonFieldReader::MarkUsed(Frame& f, const Json* value) {
    if (std::find(f.used.begin(), f.used.end(), value) == f.used.end()) f.used.push_back(value);
}

// Declares a key as known without reading it. It applies to the root frame, however deep the
// reader is at the time.
void JsonFieldReader::Skip(const char* key) {
    Frame& f = frames.front();
    if (!f.node->is_object()) return;
    if (auto it = f.node->find(key); it != f.node->end()) MarkUsed(f, &*it);
}

// Built only when needed: errors and nested frames.
std::string JsonFieldReader::HerePath() const {
    // Joins the open frame's path with the last value taken. For a record that is the third
    // element of the list "points", the frames give "points", then "points[2]", and its field x
    // gives "points[2].x".
    const std::string& base = frames.back().path;
    if (lastName == nullptr) return fmt::format("{}[{}]", base, lastIndex);
    return base.empty() ? std::string(lastName) : base + "." + lastName;
}

void JsonFieldReader::FailHere(const std::string& message) { Fail(HerePath(), message); }

void JsonFieldReader::CheckUnknown(const Frame& f) {
    // Every key declared (each value is marked once): nothing is unknown, and the file need not be walked.
    if (failed || !f.node->is_object() || f.used.size() == f.node->size()) return;
    // One unknown key is enough, as Fail would drop the rest.
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        if (std::find(f.used.begin(), f.used.end(), &*it) != f.used.end()) continue;
        Fail(f.path.empty() ? it.key() : f.path + "." + it.key(), "unknown field");
        return;
    }
}

// Covers the root only; each nested record is checked when EndRecord closes it.
void JsonFieldReader::Finish() {
    if (!frames.empty()) CheckUnknown(frames.front());
}

void JsonFieldReader::Value(const char* name, bool& v) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    if (!j->is_boolean()) return FailHere("expected true or false");
    v = j->get<bool>();
}

// Two messages, so that 3.5 is reported as not whole and 3000000000 as out of range.
void JsonFieldReader::Value(const char* name, int& v) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    if (!j->is_number_integer()) return FailHere("expected a whole number");
    if (!IntFromJson(*j, v)) return FailHere("number out of range");
}

// Both bounds are allowed. The number goes to a local first, so one outside them never reaches
// `v`.
void JsonFieldReader::BoundedValue(const char* name, int& v, int min, int max) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    int read = 0;
    if (!j->is_number_integer() || !IntFromJson(*j, read) || read < min || read > max) {
        return FailHere(fmt::format("expected a whole number from {} to {}", min, max));
    }
    v = read;
}

void JsonFieldReader::Value(const char* name, float& v) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    if (!j->is_number()) return FailHere("expected a number");
    if (!FloatFromJson(*j, v)) return FailHere("expected a finite number within float range");
}

void JsonFieldReader::Value(const char* name, std::string& v) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    if (!j->is_string()) return FailHere("expected a string");
    v = j->get<std::string>();
}

void JsonFieldReader::Value(const char* name, Vector2& v) {
    const Json* j = Take(name);
    if (j != nullptr && !Vector2FromJson(*j, v)) FailHere("expected [x, y]");
}

void JsonFieldReader::Value(const char* name, Vector3& v) {
    const Json* j = Take(name);
    if (j != nullptr && !Vector3FromJson(*j, v)) FailHere("expected [x, y, z]");
}

void JsonFieldReader::Value(const char* name, Quaternion& v) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    Vector3 euler;
    if (!Vector3FromJson(*j, euler)) return FailHere("expected Euler degrees [x, y, z]");
    v = math::Euler(euler);
}

void JsonFieldReader::Value(const char* name, Color& v) {
    const Json* j = Take(name);
    if (j != nullptr && !ColorFromJson(*j, v)) FailHere("expected \"#RRGGBB(AA)\" or [r, g, b(, a)]");
}

// The value becomes the index of the name that matches exactly, case included. Anything else,
// numbers too, fails with the list of allowed names.
void JsonFieldReader::EnumValue(const char* name, int& value, std::span<const char* const> names) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i) {
            if (s == names[i]) {
                value = static_cast<int>(i);
                return;
            }
        }
    }
    std::string allowed;
    for (const char* n : names)
        allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    FailHere(fmt::format("expected one of {}, got {}", allowed, j->dump()));
}

// Null clears the slot; a string goes through the resolver, which supplies the error text when it
// fails. The slot itself decides whether the target's type fits.
void JsonFieldReader::Reference(const char* name, RefSlot& slot) {
    const Json* j = Take(name);
    if (j == nullptr) return;
    if (j->is_null()) {
        slot.Set(nullptr);
        return;
    }
    if (!j->is_string()) return FailHere("expected a reference (\"#id\", \"@asset/path\" or null)");
    Object* target = nullptr;
    std::string why;
    if (!resolver(j->get<std::string>(), target, why)) return FailHere(why);
    if (slot.Set(target)) return;
    // An image's sprite given as a picture file: the whole picture.
    auto* texture = dynamic_cast<Texture*>(target);
    // Tried only after the slot refused the texture itself, so a slot meant for textures never
    // gets a sprite.
    if (texture == nullptr || !slot.Set(Engine::Current().Scenes().Assets().WholeSprite(*texture))) {
        FailHere(fmt::format("{} is not a {}", j->get<std::string>(), slot.TargetTypeName()));
    }
}

// Call EndList only after true: on false no frame was pushed, and an extra EndList would close the
// enclosing one.
bool JsonFieldReader::BeginList(const char* name, size_t& count) {
    const Json* j = Take(name);
    if (j == nullptr) return false;
    if (!j->is_array()) {
        FailHere("expected a list");
        return false;
    }
    count = j->size();
    // HerePath is evaluated before the push, so the path is still built from the parent frame.
    frames.push_back({j, HerePath(), 0, {}});
    return true;
}

// Elements left unread are not reported, unlike unknown keys in a record. The root frame is never
// popped.
void JsonFieldReader::EndList() {
    if (frames.size() > 1) frames.pop_back();
}

bool JsonFieldReader::BeginRecord(const char* name) {
    const Json* j = Take(name);
    if (j == nullptr) return false;
    if (!j->is_object()) {
        FailHere("expected a record { ... }");
        return false;
    }
    frames.push_back({j, HerePath(), 0, {}});
    return true;
}

void JsonFieldReader::EndRecord() {
    if (frames.size() <= 1) return;
    // Must come before the pop, as it needs the frame's used list and path.
    CheckUnknown(frames.back());
    frames.pop_back();
}

// ---- writer ----

JsonFieldWriter::JsonFieldWriter(RefWriter w) : refWriter(std::move(w)) {
    stack.push_back({"", Json::object()});
}

// Inside a list the value is appended and its name ignored; inside a record a value without a name
// is dropped.
void JsonFieldWriter::Put(const char* name, Json v) {
    Json& top = stack.back().value;
    if (top.is_array())
        top.push_back(std::move(v));
    else if (name != nullptr)
        top[name] = std::move(v);
}

void JsonFieldWriter::Value(const char* name, Color& v) {
    Put(name, Json::array({FloatToJson(v.r), FloatToJson(v.g), FloatToJson(v.b), FloatToJson(v.a)}));
}

void JsonFieldWriter::EnumValue(const char* name, int& value, std::span<const char* const> names) {
    // A value with no name (set from code) is kept as its number so that nothing is silently renamed.
    if (value >= 0 && static_cast<size_t>(value) < names.size())
        Put(name, names[static_cast<size_t>(value)]);
    else
        Put(name, value);
}

void JsonFieldWriter::Reference(const char* name, RefSlot& slot) {
    Object* target = slot.Get();
    Put(name, target == nullptr ? Json(nullptr) : refWriter(target));
}

// Leaves `count` as the caller set it: when writing, it is the caller who knows the number of
// elements. Close with End, which serves lists and records alike.
bool JsonFieldWriter::BeginList(const char* name, size_t& count) {
    stack.push_back({name != nullptr ? name : "", Json::array()});
    return true;
}

bool JsonFieldWriter::BeginRecord(const char* name) {
    stack.push_back({name != nullptr ? name : "", Json::object()});
    return true;
}

void JsonFieldWriter::End() {
    if (stack.size() <= 1) return;
    // Taken off the stack first, because Put writes to whatever is on top: that must now be the
    // parent. An empty name becomes nullptr, which suits an element of a list.
    Frame f = std::move(stack.back());
    stack.pop_back();
    Put(f.name.empty() ? nullptr : f.name.c_str(), std::move(f.value));
}

}  // namespace engine
