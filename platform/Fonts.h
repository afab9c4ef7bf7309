#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Text draws with the embedded Liberation Sans everywhere, headless included: "Arial" is not
// on Linux and the framework does not alias it.
namespace MorvikFonts
{
// The embedded faces, created once per process.
juce::Typeface::Ptr sans (bool bold);

// True for the names that map to the embedded faces: "Arial", "Liberation Sans" and the
// framework's default sans-serif name.
bool isMappedName (const juce::String& typefaceName);

// The face the panels and pages are drawn with; it maps to the embedded Liberation Sans.
inline juce::Font arial (float size, int style = juce::Font::plain)
{
    return juce::Font ("Arial", size, style);
}
}

// The look-and-feel that maps those names to the embedded faces; everything else is V4's.
class MorvikLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};

// Makes MorvikLookAndFeel the framework's default while at least one of these lives (each
// plug-in instance holds one; instances share the look-and-feel). Message thread only.
class ScopedDefaultFonts
{
public:
    ScopedDefaultFonts();
    ~ScopedDefaultFonts();

    MorvikLookAndFeel& getLookAndFeel();

private:
    struct Shared;
    juce::SharedResourcePointer<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultFonts)
};
