#pragma once

#include "nativehost/ScreenGeometry.h"

namespace quillet {

// The primary screen as Qt reports it; on X11 the visible area follows _NET_WORKAREA.
class QtScreenGeometry final : public ScreenGeometry {
public:
    QCoro::Task<DisplayInfo> primaryDisplay() override;
};

} // namespace quillet
