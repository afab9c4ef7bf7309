/*
 * Makes text draw with faces built from embedded font resources. EmbeddedFaces loads both faces
 * once per set of holders; MorvikLookAndFeel hands them out for the mapped names and leaves every
 * other font to LookAndFeel_V4. ScopedDefaultFonts instances share one Shared, which installs that
 * look-and-feel as the framework default and clears the typeface cache both when it is set up and
 * when it is torn down.
 */
#include "Fonts.h"
#include "panel/SkinArt.h"

namespace
{
// Shared while anyone holds them (every ScopedDefaultFonts does), and gone with the last
// holder, so no glyph cache outlives the framework.
struct EmbeddedFaces
{
    static juce::Typeface::Ptr make (const char* resourceName)
    {
        const auto data = SkinArt::find (resourceName);
        // A missing resource gives null, which makes getTypefaceForFont fall back to the
        // framework's lookup.
        return data.bytes != nullptr ? juce::Typeface::createSystemTypefaceFor (data.bytes, (size_t) data.size) : nullptr;
    }

    juce::Typeface::Ptr regular = make ("LiberationSansRegular_ttf");
    juce::Typeface::Ptr bold = make ("LiberationSansBold_ttf");
};
}

namespace MorvikFonts
{
juce::Typeface::Ptr sans (bool bold)
{
    // With no other holder alive, the faces are made just for this call; the returned pointer
    // keeps its own face alive after that.
    const juce::SharedResourcePointer<EmbeddedFaces> faces;
    return bold ? faces->bold : faces->regular;
}

bool isMappedName (const juce::String& typefaceName)
{
    return typefaceName == "Arial"
        || typefaceName == "Liberation Sans"
        || typefaceName == juce::Font::getDefaultSansSerifFontName();
}
}

juce::Typeface::Ptr MorvikLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (MorvikFonts::isMappedName (font.getTypefaceName()))
        if (auto face = MorvikFonts::sans (font.isBold()))
            return face;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

struct ScopedDefaultFonts::Shared
{
    Shared()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // Faces looked up before this point would otherwise stay cached by name.
        juce::Typeface::clearTypefaceCache();
    }

    ~Shared()
    {
        // The default is reset only if it is still this look-and-feel, so one installed by someone
        // else meanwhile stays.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        juce::Typeface::clearTypefaceCache();
    }

    // Declared before lookAndFeel, so the faces are made first and outlive it.
    juce::SharedResourcePointer<EmbeddedFaces> faces;
    MorvikLookAndFeel lookAndFeel;
};

ScopedDefaultFonts::ScopedDefaultFonts() = default;
ScopedDefaultFonts::~ScopedDefaultFonts() = default;

MorvikLookAndFeel& ScopedDefaultFonts::getLookAndFeel()
{
    return shared->lookAndFeel;
}
