#include "gui/controls/EditorInfo.h"

#include "core/Identifiers.h"

namespace parv
{
EditorInfo::EditorInfo (float baseWidth, float baseHeight)
    : width (baseWidth),
      height (baseHeight),
      scales (uiScalePercentages),
      scaleIndex (5)
{
}

EditorInfo::~EditorInfo() = default;

float EditorInfo::getScaleFactor() const
{
    // Read through the clamp so that an index nobody has set yet cannot read past the list.
    return (float) (getScaleClamped (scaleIndex) / 100.0);
}

int EditorInfo::getScaleClamped (int index) const
{
    return scales[(size_t) juce::jlimit (0, (int) scales.size() - 1, index)];
}

void EditorInfo::setScaleIndex (int index)
{
    scaleIndex = index;
    sendChangeMessage();
}

juce::StringArray EditorInfo::getScaleNames() const
{
    return getUIScaleNames();
}
} // namespace parv
