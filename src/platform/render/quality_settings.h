// Named quality levels and the current one, plus the render pipeline in use. One per engine, owned by the
// render world; the performance tools switch levels, the front-end reads them.
#pragma once

#include <string>
#include <vector>

#include "platform/object/ref.h"
#include "platform/render/render_pipeline_asset.h"

namespace engine {

class QualitySettings {
public:
    static QualitySettings& Get();

    const std::vector<std::string>& Names() const { return names; }
    int GetQualityLevel() const { return level; }
    // Out-of-range levels are ignored.
    void SetQualityLevel(int index);
    int vSyncCount = 0;
    int antiAliasing = 0;  // samples: 0, 2, 4 or 8
    // The pipeline the front-end renders with; none means native scale and no features.
    Ref<RenderPipelineAsset> renderPipeline;

private:
    std::vector<std::string> names{"Low", "Medium", "High"};
    int level = 2;
};

}  // namespace engine
