// The field reader's check for keys a type does not declare: at the top, in records inside lists, and next to
// keys read elsewhere; each reported with its place, fields the file leaves out never counted.
#include <gtest/gtest.h>

#include "platform/scene/json_fields.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

TEST_F(SceneTest, UnknownFieldsAreReportedWhereTheyAre) {
    const struct {
        const char* fields;
        const char* skipped;  // a top key read elsewhere, or nullptr
        const char* unknown;  // the error's field, "" when the fields are all declared
    } cases[] = {
        {R"({})", nullptr, ""},
        {R"({"count": 2, "speed": 1.5, "title": "t"})", nullptr, ""},
        {R"({"count": 2, "cuont": 3})", nullptr, "cuont"},
        {R"({"cuont": 3, "count": 2, "zzz": 1})", nullptr, "cuont"},
        {R"({"slots": [{"count": 1, "label": "a"}]})", nullptr, ""},
        {R"({"slots": [{"count": 1, "lable": "a"}]})", nullptr, "slots[0].lable"},
        {R"({"slots": [{"count": 1}, {"count": 2, "extra": 1}]})", nullptr, "slots[1].extra"},
        {R"({"type": "X", "count": 1})", "type", ""},
        {R"({"type": "X", "typo": 1})", "type", "typo"},
        {R"({"type": "X"})", nullptr, "type"},
    };
    for (const auto& c : cases) {
        const Json fields = Json::parse(c.fields);
        JsonFieldReader reader(fields, [](const std::string&, Object*&, std::string& why) {
            why = "no references here";
            return false;
        });
        if (c.skipped != nullptr) reader.Skip(c.skipped);
        TestEverything target;
        target.Reflect(reader);
        reader.Finish();
        EXPECT_EQ(reader.Failed(), *c.unknown != '\0') << c.fields;
        EXPECT_EQ(reader.ErrorField(), c.unknown) << c.fields;
        if (reader.Failed()) {
            EXPECT_EQ(reader.ErrorMessage(), "unknown field") << c.fields;
        }
    }
}

}  // namespace
