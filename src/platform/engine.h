// Owns one running game: the objects, the clock, the store and every engine module, and runs the frame.
// Exactly one Engine is current at a time (tests make one per test); static accessors reach it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class World;
class Time;
class Storage;
class Random;
class Input;
class EventSystem;
class PhysicsWorld;
class RoutineScheduler;
class TweenManager;
class RenderWorld;
class SceneManager;
class AudioListener;

struct EngineConfig {
    // Where the store, game.log and analytics go; empty keeps everything in memory (tests).
    std::string saveDir;
    // Log file; empty means game.log in the save directory (none without one).
    std::string logFile;
    std::string assetsDir = "assets";
    uint32_t seed = 1;
    bool logToStderr = true;
    int screenWidth = 720;
    int screenHeight = 1280;
    // The game asks this to keep device services (haptics) quiet while developing.
    bool isEditor = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last and not yet destroyed. Calling it with none alive is a programming error.
    static Engine& Current();
    static Engine* TryCurrent();

    // One frame of `realSeconds`. Order, written once here and nowhere else:
    // time; input and UI events; first-frame hooks; fixed physics steps and trigger events; update;
    // routines; tweens; after-update; visibility; scene operations; end of frame (delayed destroys, trigger
    // exits of colliders destroyed this frame, reclaim destroyed objects, flush storage).
    void Tick(float realSeconds);
    // Ticks `frames` frames of `seconds` each.
    void Run(int frames, float seconds = 1.0f / 60.0f);

    const EngineConfig& Config() const { return config; }
    World& GetWorld() { return *world; }
    Time& GetTime() { return *time; }
    Storage& GetStorage() { return *storage; }
    Random& GetRandom() { return *random; }
    Input& GetInput() { return *input; }
    EventSystem& Events() { return *events; }
    PhysicsWorld& Physics() { return *physics; }
    RoutineScheduler& Routines() { return *routines; }
    TweenManager& Tweens() { return *tweens; }
    RenderWorld& Render() { return *render; }
    SceneManager& Scenes() { return *scenes; }
    AudioListener& Audio() { return *audio; }

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height);
    bool IsEditor() const { return config.isEditor; }
    // Set when the game asks to quit; the front-end and runner stop after the frame.
    bool QuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }

    // A per-engine service (SDK stand-ins and the like), made on first use as T(Engine&) and destroyed with
    // the engine before the store is flushed.
    template <typename T>
    T& Service() {
        auto it = services.find(std::type_index(typeid(T)));
        if (it == services.end()) {
            it = services.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>(*this))).first;
        }
        return *static_cast<T*>(it->second.get());
    }

private:
    EngineConfig config;
    Engine* previous = nullptr;
    int screenWidth;
    int screenHeight;
    bool quitRequested = false;
    std::unique_ptr<Time> time;
    std::unique_ptr<Random> random;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<World> world;
    std::unique_ptr<Input> input;
    std::unique_ptr<EventSystem> events;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<RoutineScheduler> routines;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<RenderWorld> render;
    std::unique_ptr<AudioListener> audio;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services;
};

// Shorthands for the game: destroy through the current engine's World.
void Destroy(class Object* target);
void Destroy(class Object* target, float delaySeconds);

}  // namespace engine
