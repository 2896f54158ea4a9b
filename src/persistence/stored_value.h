// An observable persisted value: setting a new value asks the save system for a write, then tells listeners.
#pragma once

#include "platform/object/event.h"

// Implemented by the save system; kept out of this header so the record stays a plain type.
void RequestSaveOfRecord();

template <typename T>
class StoredValue {
public:
    StoredValue() = default;
    explicit StoredValue(T initial) : value(initial) {}
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;

    const T& Value() const { return value; }
    // Same value: nothing at all. Otherwise store, ask for a save, then raise OnValueChanged.
    void SetValue(T v) {
        if (v == value) return;
        value = v;
        RequestSaveOfRecord();
        OnValueChanged.Raise(v);
    }

    engine::Event<T> OnValueChanged;

private:
    T value{};
};
