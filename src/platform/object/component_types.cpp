#include "platform/object/component_types.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/object/type_memo.h"

namespace engine {

namespace {
std::unordered_map<std::type_index, uint32_t>& Slots() {
    static std::unordered_map<std::type_index, uint32_t> slots;
    return slots;
}
uint32_t lastId = 0;
}  // namespace

uint32_t ComponentTypes::SlotOf(const std::type_info& concrete) {
    // Every attach asks, so the answer is kept by the info's address; the map by name stays the judge of
    // which infos are the same type.
    static TypeMemo<uint32_t> byAddress;
    if (const uint32_t* known = byAddress.Find(concrete)) return *known;
    auto& slots = Slots();
    const std::type_index key(concrete);
    auto it = slots.find(key);
    if (it == slots.end()) {
        it = slots.emplace(key, static_cast<uint32_t>(slots.size() + 1)).first;
        MakeRows(it->second);
    }
    byAddress.Remember(concrete, it->second);
    return it->second;
}

uint32_t ComponentTypes::NextId() { return lastId++; }

// A type's first attach is when its scene or prefab loads; its first lookups for a handler or an interface
// may come much later, in play (a button's first touch). Its rows get their room now.
void ComponentTypes::MakeRows(uint32_t slot) {
    if (verdicts.size() <= slot) verdicts.resize(slot + 1);
    if (offsets.size() <= slot) offsets.resize(slot + 1);
    const size_t room = std::max<size_t>(kIdsKept, lastId);
    verdicts[slot].reserve(room);
    offsets[slot].reserve(room);
}

bool ComponentTypes::Learn(uint32_t slot, uint32_t id, bool yes) {
    if (slot == 0) return yes;  // not attached: nothing to remember it by
    if (verdicts.size() <= slot) verdicts.resize(slot + 1);
    std::vector<uint8_t>& row = verdicts[slot];
    if (row.size() <= id) row.resize(id + 1, kUnknown);
    row[id] = yes ? kYes : kNo;
    return yes;
}

void ComponentTypes::LearnOffset(uint32_t slot, uint32_t id, std::ptrdiff_t offset) {
    // Unattached, or a part too far away to keep (no real type comes near): asked by a cast every time.
    if (slot == 0 || (offset != kNotOne && (offset <= kNotOne || offset > INT32_MAX))) return;
    if (offsets.size() <= slot) offsets.resize(slot + 1);
    std::vector<int32_t>& row = offsets[slot];
    if (row.size() <= id) row.resize(id + 1, kUnknownOffset);
    row[id] = static_cast<int32_t>(offset);
}

}  // namespace engine
