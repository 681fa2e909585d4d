#pragma once

#include "FakeHistoryStack.h"
#include "FakeWindowFacilities.h"
#include "services/OverlayWindowService.h"

namespace quillet::testing {

// The history services plus the window service over fake window facilities.
struct FakeOverlayStack : FakeHistoryStack {
    explicit FakeOverlayStack(DateTime now)
        : FakeHistoryStack(now) {}

    FakeWindowManager windows;
    FakeScreenGeometry screens;
    FakeHotkeyRegistrar registrar;
    FakeMenuBarChannel menuBar;
    OverlayWindowService service{windows, screens, registrar, menuBar, settings};
};

} // namespace quillet::testing
