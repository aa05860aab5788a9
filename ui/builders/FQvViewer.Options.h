// The builder view's option values and the door through which its window changes them; kept
// apart from the view so that the window's unit need not see the element model.
#pragma once

#include <cstdint>

enum TQvViewerOption : std::uint8_t {
    voPartialView,
    voLineWidthForLabels,
    voFaceCutRadius,
    voSizeForMeasurePoints,
    voShowObjectData,
    voShowQuaderUniColored
};

class TQvViewerOptions {
public:
    virtual ~TQvViewerOptions() = default;
    bool ShowObjectData = false;
    bool ShowQuaderUniColored = false;
    int LineWidthForLabels = 2;
    int FaceCutRadius = 0;
    int SizeForMeasurePoints = 5;
    static constexpr int SizeForMeasurePointsMax = 9;
    int PartialViewPosition = 10;
    static constexpr int PartialViewMax = 10;
    // After the window has changed a value.
    virtual void OptionChanged(TQvViewerOption Option) {}
};
