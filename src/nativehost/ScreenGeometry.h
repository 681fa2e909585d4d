#pragma once

#include "models/DisplayInfo.h"

#include <QCoro/QCoroTask>

namespace quillet {

// The screen-geometry query.
class ScreenGeometry {
public:
    virtual ~ScreenGeometry() = default;
    virtual QCoro::Task<DisplayInfo> primaryDisplay() = 0;
};

} // namespace quillet
