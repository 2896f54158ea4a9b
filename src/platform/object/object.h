// Base of everything the engine owns and the game may hold a weak reference to (`Ref`).
// The engine owns every Object; destroying one cuts its liveness at once, memory goes at the end of the frame.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it: `target` is cleared the moment the object is destroyed.
struct Liveness {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects come and go by the hundred in play (turret copies, effects): their memory is recycled.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    // Unique per run, never reused.
    int GetInstanceID() const { return instanceId; }
    virtual const std::string& GetName() const;
    bool IsDestroyed() const { return life->target == nullptr; }
    const std::shared_ptr<Liveness>& GetLiveness() const { return life; }

protected:
    void MarkDestroyed() { life->target = nullptr; }

private:
    int instanceId;
    std::shared_ptr<Liveness> life;
};

// True when `o` points to an object that is not destroyed.
inline bool IsAlive(const Object* o) { return o != nullptr && !o->IsDestroyed(); }

}  // namespace engine
