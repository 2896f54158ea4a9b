// Ordered multicast list of callbacks. Raising uses the list as it was when the raise began; a subscriber
// bound to an object that has since been destroyed is skipped, never called, and dropped from the list at
// the next raise or count, so subscribers that never unsubscribe (a level's components) cannot pile up.
// A raise walks the list in place: leaving during a raise marks the entry (it goes once no raise walks the
// list), and joining appends behind the raises' ends; only a join into a full list copies it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/object/ref.h"

namespace engine {

// Returned by Subscribe for callables, to unsubscribe them later.
using EventToken = unsigned long long;

template <typename... Args>
class Event {
public:
    // Member function bound to `target`; unsubscribing the same pair removes the most recent match.
    template <typename C, typename R>
    void Subscribe(C* target, R (C::*method)(Args...)) {
        Entry e;
        e.object = ObjectOf(target);
        e.key = KeyOf(target, method);
        e.call = [target, method](Args... args) { (target->*method)(args...); };
        Push(std::move(e));
    }
    template <typename C, typename R>
    void Unsubscribe(C* target, R (C::*method)(Args...)) {
        RemoveLast(KeyOf(target, method));
    }
    // Any callable; `owner`, when given, ends the subscription's calls once it is destroyed.
    EventToken Subscribe(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Entry e;
        if (owner != nullptr) e.object = owner->GetLiveness();
        e.call = std::move(fn);
        const EventToken token = ++lastToken;
        e.token = token;
        Push(std::move(e));
        return token;
    }
    void Unsubscribe(EventToken token) {
        for (size_t i = 0; i < entries->size(); ++i) {
            if ((*entries)[i].token == token && (*entries)[i].leftAt == 0) return RemoveAt(i);
        }
    }

    void Raise(Args... args) const {
        DropGone();
        {
            // Kept alive for the whole raise even if a handler copies the list away (a join into a full
            // list).
            const std::shared_ptr<const std::vector<Entry>> list = entries;
            const uint64_t began = clock;
            // Entries only ever join behind the end while a raise walks the list, and none moves or leaves.
            const size_t count = list->size();
            for (size_t i = 0; i < count; ++i) {
                const Entry& e = (*list)[i];
                if (Dead(e) || (e.leftAt != 0 && e.leftAt <= began)) continue;
                e.call(args...);
            }
        }
        DropGone();  // what left during the raise, once no raise walks the list any more
    }
    void operator()(Args... args) const { Raise(args...); }

    // Live subscribers.
    int Count() const {
        DropGone();
        return static_cast<int>(
            std::count_if(entries->begin(), entries->end(), [](const Entry& e) { return !Gone(e); }));
    }
    void Clear() {
        if (Walked()) {
            for (Entry& e : *entries)
                if (e.leftAt == 0) e.leftAt = ++clock;
            return;
        }
        std::vector<Entry> gone;  // destroyed once the event is consistent again
        gone.swap(*entries);
    }

private:
    struct Key {
        const void* target = nullptr;
        unsigned char method[sizeof(void (Object::*)()) * 2] = {};
        bool operator==(const Key& o) const {
            return target == o.target && std::memcmp(method, o.method, sizeof method) == 0;
        }
    };
    struct Entry {
        std::shared_ptr<Liveness> object;
        Key key;
        EventToken token = 0;
        // Set (from `clock`) when it left while a raise walked the list: raises begun before still call it.
        uint64_t leftAt = 0;
        std::function<void(Args...)> call;
    };

    template <typename C>
    static std::shared_ptr<Liveness> ObjectOf(C* target) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return target != nullptr ? static_cast<const Object*>(target)->GetLiveness() : nullptr;
        } else {
            auto* o = dynamic_cast<const Object*>(target);
            return o != nullptr ? o->GetLiveness() : nullptr;
        }
    }
    template <typename C, typename M>
    static Key KeyOf(C* target, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method), "member pointer too large");
        Key k;
        k.target = target;
        std::memcpy(k.method, &method, sizeof(M));
        return k;
    }
    void Push(Entry e) {
        if (Walked() && entries->size() == entries->capacity()) {
            // Growing would move the entries under the raises' feet: they keep the old list, later ones get
            // a copy of what is still subscribed, with room to grow.
            auto fresh = std::make_shared<std::vector<Entry>>();
            fresh->reserve(std::max<size_t>(4, entries->size() * 2));
            for (const Entry& kept : *entries)
                if (!Gone(kept)) fresh->push_back(kept);
            entries = std::move(fresh);
        }
        entries->push_back(std::move(e));
    }
    void RemoveLast(const Key& key) {
        for (size_t i = entries->size(); i-- > 0;) {
            const Entry& e = (*entries)[i];
            if (e.token == 0 && e.leftAt == 0 && e.key == key) return RemoveAt(i);
        }
    }
    static bool Dead(const Entry& e) { return e.object && e.object->target == nullptr; }
    static bool Gone(const Entry& e) { return e.leftAt != 0 || Dead(e); }
    // A raise is walking the list (it holds a second reference to it).
    bool Walked() const { return entries.use_count() != 1; }
    // Only when something is to go and no raise walks the list. The gone entries move to the end, then leave
    // one at a time, each destroyed only after the list is whole again (a capture's destructor may touch the
    // event).
    void DropGone() const {
        if (Walked() || std::none_of(entries->begin(), entries->end(), Gone)) return;
        std::vector<Entry>& list = *entries;
        size_t live = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (Gone(list[i])) continue;
            if (i != live) std::swap(list[live], list[i]);
            ++live;
        }
        // A destructor may take a live entry out too, which moves the gone ones down: pop while the last is
        // gone.
        while (!list.empty() && Gone(list.back())) {
            Entry gone = std::move(list.back());
            list.pop_back();
        }
    }
    void RemoveAt(size_t i) {
        std::vector<Entry>& list = *entries;
        if (Walked()) {
            list[i].leftAt = ++clock;
            return;
        }
        Entry gone = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
    }

    // Mutable: dropping destroyed subscribers changes no observable state.
    mutable std::shared_ptr<std::vector<Entry>> entries = std::make_shared<std::vector<Entry>>();
    // Counts leavings during raises; a raise remembers where it stood when it began.
    uint64_t clock = 0;
    EventToken lastToken = 0;
};

}  // namespace engine
