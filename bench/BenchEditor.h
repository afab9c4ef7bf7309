#pragma once

#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"

#include <memory>

namespace bench
{
// Opens the editor and delivers what its opening posted, as a host's first frame would see it.
inline std::unique_ptr<MorvikAudioProcessorEditor> openEditor (MorvikAudioProcessor& processor)
{
    auto editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
    deliverMessages();
    return editor;
}
}
