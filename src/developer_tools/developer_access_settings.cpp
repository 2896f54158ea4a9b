/*
 * Exposes the access code as a data field; left empty, it makes Accepts refuse every text.
 */
#include "developer_tools/developer_access_settings.h"

#include "platform/object/field_visitor.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_ASSET(DeveloperAccessSettings);

void DeveloperAccessSettings::Reflect(engine::FieldVisitor& f) {
    f.Field("accessCode", accessCode);
}

}  // namespace Quenfel::DeveloperUtilities
