/*
 * Builds the modules of one game, drives them through a frame and takes them down in a set order.
 * A static pointer names the current engine; each engine remembers the one before it, so engines
 * nest and must be destroyed newest first. Tick passes control from module to module, and each
 * stage works on what the earlier ones left.
 */
#include "platform/engine.h"

#include <cassert>
#include <filesystem>

#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"
#include "platform/object/random.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_world.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/event_system.h"

namespace engine {

static Engine* current = nullptr;

Engine::Engine(EngineConfig cfg)
    : config(std::move(cfg)), previous(current), screenWidth(config.screenWidth), screenHeight(config.screenHeight) {
    // Set before any module is made, so a constructor that calls Current() reaches this engine and
    // not the previous one.
    current = this;
    std::string logFile = config.logFile;
    if (!config.saveDir.empty()) {
        std::error_code ec;
        // The error code overload reports a failure through ec instead of throwing, so
        // construction goes on.
        std::filesystem::create_directories(config.saveDir, ec);
        // With saveDir "save" and no logFile, the log goes to game.log inside "save"; a logFile
        // that is set wins.
        if (logFile.empty()) logFile = (std::filesystem::path(config.saveDir) / "game.log").string();
    }
    Log::Configure(logFile, config.logToStderr);
    time = std::make_unique<Time>();
    random = std::make_unique<Random>(config.seed);
    storage = std::make_unique<Storage>(config.saveDir);
    world = std::make_unique<World>();
    scenes = std::make_unique<SceneManager>(*this);
    input = std::make_unique<Input>();
    events = std::make_unique<EventSystem>(*this);
    physics = std::make_unique<PhysicsWorld>(*this);
    routines = std::make_unique<RoutineScheduler>(*this);
    tweens = std::make_unique<TweenManager>(*this);
    render = std::make_unique<RenderWorld>(*this);
    audio = std::make_unique<AudioListener>();
    // New root objects go to the active scene; the object model asks through this hook so it never needs
    // the scene manager.
    world->SetActiveSceneSource([this] { return scenes->GetActiveScene(); });
}

Engine::~Engine() {
    // Objects first (their components may still reach modules), then the modules, then the store.
    world.reset();
    // Services were made with a reference to this engine, so they go while the modules and the
    // store still exist.
    services.clear();
    audio.reset();
    render.reset();
    tweens.reset();
    routines.reset();
    physics.reset();
    events.reset();
    input.reset();
    scenes.reset();
    // Saved after the world, services and modules are gone, so values they store while being
    // destroyed are still written.
    if (storage) storage->SaveNow();
    storage.reset();
    Log::Flush();
    Log::Configure("", true);
    // Restored last, so teardown code above still finds this engine through Current().
    current = previous;
}

Engine& Engine::Current() {
    assert(current != nullptr && "no engine is running");
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::SetScreenSize(int width, int height) {
    // Only the live size changes; Config() keeps reporting the size the engine was started with.
    screenWidth = width;
    screenHeight = height;
}

void Engine::Tick(float realSeconds) {
    // With several engines alive, the one being ticked need not be the newest. Making it current
    // for the frame sends static accessors and Destroy to it, and the outer one returns at the
    // end.
    Engine* outer = current;
    current = this;
    time->BeginFrame(realSeconds);
    // Input comes before events, because the event system replays the pointer changes that this
    // call collects.
    input->BeginFrame();
    events->Process();
    world->RunStarts();
    physics->Simulate(time->deltaTime);
    world->RunUpdates();
    routines->ResumeAll();
    tweens->Update(time->deltaTime, time->unscaledDeltaTime);
    world->RunLateUpdates();
    render->UpdateVisibility();
    // What the frame (the visibility hooks included) changed may move UI; the front-end draws the layout as
    // it stands now.
    events->RefreshLayoutIfChanged();
    scenes->ProcessOperations();
    world->ProcessDelayedDestroys(time->time);
    // Trigger exits of destroyed colliders are handled here, so this must come before
    // ReclaimDestroyed frees the objects.
    physics->EndFrame();
    world->ReclaimDestroyed();
    storage->Flush();
    input->EndFrame();
    current = outer;
}

void Engine::Run(int frames, float seconds) {
    // The flag is tested between frames: a quit requested in frame 3 lets that frame finish and
    // frame 4 never starts.
    for (int i = 0; i < frames && !quitRequested; ++i) Tick(seconds);
}

void Destroy(Object* target) { Engine::Current().GetWorld().Destroy(target); }
void Destroy(Object* target, float delaySeconds) { Engine::Current().GetWorld().Destroy(target, delaySeconds); }

}  // namespace engine
