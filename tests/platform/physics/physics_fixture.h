// Scene helpers shared by the physics tests: boxes, spheres and a behaviour that writes down trigger events.
#pragma once

#include <string>
#include <vector>

#include "platform/object/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

// Writes "<object>.<Enter|Stay|Exit>(<other object>)" into the fixture's journal.
class TriggerJournal : public engine::Behaviour {
public:
    // Where Note writes. While it is null, events are received but leave no line; Listen sets it
    // right after adding the component.
    std::vector<std::string>* journal = nullptr;
    void Note(const char* what, engine::Collider& other) {
        if (journal)
            journal->push_back(GetSceneObject().GetName() + "." + what + "(" + other.GetName() + ")");
    }
    void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("Exit", other); }
};

class PhysicsTest : public EngineTest {
public:  // table-driven cases arrange their scenes through these
    engine::PhysicsWorld& Physics() { return game->Physics(); }

    // Layer and position go onto the object before the collider is added, while size and trigger
    // flag follow on the collider itself. A body is never added here, so a test that needs one
    // adds it.
    engine::BoxCollider* Box(const std::string& name, engine::Vector3 position,
                             engine::Vector3 size = {1, 1, 1}, bool trigger = false, int layer = 0) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    engine::SphereCollider* Sphere(const std::string& name, engine::Vector3 position, float radius,
                                   bool trigger = false) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }
    // Takes any component, because only its object matters: one journal there hears the events of
    // every collider on that object. Each call adds another journal, so listening twice writes
    // each line twice.
    TriggerJournal* Listen(engine::Component* c) {
        auto* j = c->GetSceneObject().AddComponent<TriggerJournal>();
        j->journal = &journal;
        return j;
    }
    // One fixed step's worth of frame.
    void Step() { Frame(0.02f); }
    // Hands over the lines since the last call and leaves the journal empty, so each expectation
    // covers just the steps run in between.
    std::vector<std::string> Take() {
        auto out = std::move(journal);
        // A moved-from vector has an unspecified value, so the clear is what guarantees emptiness.
        journal.clear();
        return out;
    }

    std::vector<std::string> journal;
};
