/*
 * Keeps the version macro's text in one string, built on first use.
 */
#include "platform/object/application.h"

#include "application_version.h"

namespace engine {

const std::string& Application::Version() {
    static const std::string version = TG_APPLICATION_VERSION;
    return version;
}

}  // namespace engine
