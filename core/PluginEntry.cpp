// Entry point of one plug-in bundle; the build switch picks the deliverable.
#include "core/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
   #if MORVIK_CONTROL_BUILD
    return new MorvikAudioProcessor (BuildVariant::control);
   #else
    return new MorvikAudioProcessor (BuildVariant::instrument);
   #endif
}
