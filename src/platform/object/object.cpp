#include "platform/object/object.h"

namespace engine {

static int nextInstanceId = 1;

Object::Object() : instanceId(nextInstanceId++), life(std::make_shared<Liveness>()) { life->target = this; }

Object::~Object() { life->target = nullptr; }

const std::string& Object::GetName() const {
    static const std::string empty;
    return empty;
}

}  // namespace engine
