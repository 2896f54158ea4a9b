// Names the scenes and assets use, spelled once: a tag, an animation state and a material property.
#pragma once

struct ObjectTags {
    static constexpr const char* Player = "Player";
};

struct Animations {
    static constexpr const char* Idle = "Idle";
};

struct MaterialProperties {
    static constexpr const char* Emission = "_EmissionColor";
};
