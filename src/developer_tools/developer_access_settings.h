// The developer panel's access setting as game data (assets/data/developer_access.json): the code a tester
// types. Kept out of the code, and never logged, reported or saved by anything that reads it.
#pragma once

#include <string>

#include "platform/object/data_asset.h"

namespace Quenfel::DeveloperUtilities {

class DeveloperAccessSettings : public engine::DataAsset {
public:
    // An exact, case-sensitive match of the whole typed text; an empty code matches nothing.
    bool Accepts(const std::string& typed) const { return !accessCode.empty() && typed == accessCode; }
    void Reflect(engine::FieldVisitor& f) override;

    std::string accessCode;
};

}  // namespace Quenfel::DeveloperUtilities
