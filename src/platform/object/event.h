// Ordered multicast list of callbacks. Raising uses the list as it was when the raise began; a subscriber
// bound to an object that has since been destroyed is skipped, never called, and dropped from the list at
// the next raise or count, so subscribers that never unsubscribe (a level's components) cannot pile up.
#pragma once

#include <algorithm>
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
            if ((*entries)[i].token == token) return RemoveAt(i);
        }
    }

    void Raise(Args... args) const {
        DropDestroyed();
        // Keep the list alive for the whole raise even if a handler changes the event.
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries;
        for (const Entry& e : *snapshot) {
            if (Dead(e)) continue;
            e.call(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    // Live subscribers.
    int Count() const {
        DropDestroyed();
        return static_cast<int>(entries->size());
    }
    void Clear() {
        std::vector<Entry> gone;  // destroyed once the event is consistent again
        gone.swap(Writable());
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
    void Push(Entry e) { Writable().push_back(std::move(e)); }
    void RemoveLast(const Key& key) {
        for (size_t i = entries->size(); i-- > 0;) {
            if ((*entries)[i].token == 0 && (*entries)[i].key == key) return RemoveAt(i);
        }
    }
    static bool Dead(const Entry& e) { return e.object && e.object->target == nullptr; }
    // Only when something is to go. The dead entries move to the end, then leave one at a time, each
    // destroyed only after the list is whole again (a capture's destructor may touch the event).
    void DropDestroyed() const {
        if (std::none_of(entries->begin(), entries->end(), Dead)) return;
        std::vector<Entry>& list = Writable();
        size_t live = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (Dead(list[i])) continue;
            if (i != live) std::swap(list[live], list[i]);
            ++live;
        }
        // A destructor may take a live entry out too, which moves the dead ones down: pop while the last is dead.
        while (!list.empty() && Dead(list.back())) {
            Entry gone = std::move(list.back());
            list.pop_back();
        }
    }
    void RemoveAt(size_t i) {
        std::vector<Entry>& list = Writable();
        Entry gone = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
    }
    // Copy on write: a raise under way holds the list it started with and keeps it unchanged; with no
    // raise under way the list is changed in place, so subscribing and leaving in play allocate nothing.
    std::vector<Entry>& Writable() const {
        if (entries.use_count() != 1) entries = std::make_shared<std::vector<Entry>>(*entries);
        return *entries;
    }

    // Mutable: dropping destroyed subscribers changes no observable state.
    mutable std::shared_ptr<std::vector<Entry>> entries = std::make_shared<std::vector<Entry>>();
    EventToken lastToken = 0;
};

}  // namespace engine
