// Opaque parts of the window that are buffered to an image paint every one of their pixels: the
// framework keeps such a part in an image it never clears, so a pixel left out shows whatever
// memory was there before, different from one run to the next.
#include "test_controls_rig.h"
#include "support/DeviceTestSupport.h"
#include "core/PluginEditor.h"
#include "editor/MainComp.h"
#include "platform/DisplayArea.h"
#include "platform/InMemoryMidiPorts.h"

#include <typeinfo>

namespace
{
class OpaquePainting : public gui::GuiTest
{
protected:
    OpaquePainting()  { setDefaultMidiPortSystem (ports); }
    ~OpaquePainting() override { setDefaultMidiPortSystem (nullptr); }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    DisplayArea::ScopedSource display { 3000, 1080 };
};

// Pixels of the component's own paint (children left out) that are not fully covered.
int opaqueGapCount (juce::Component& c)
{
    const auto image = gui::paintWith (c.getWidth(), c.getHeight(), [&c] (juce::Graphics& g) { c.paint (g); });
    return gui::countInk (image, [] (juce::Colour p) { return p.getAlpha() < 255; });
}

void opaqueCollectBuffered (juce::Component& c, std::vector<juce::Component*>& out)
{
    if (! c.isVisible() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;

    if (c.isOpaque() && c.getCachedComponentImage() != nullptr)
        out.push_back (&c);

    for (auto* child : c.getChildren())
        opaqueCollectBuffered (*child, out);
}
}

TEST_F (OpaquePainting, EveryBufferedOpaquePartCoversItsArea)
{
    for (const int height : { 540, 289 })
    {
        SCOPED_TRACE ("panel height " + juce::String (height));
        MorvikAudioProcessor processor;
        processor.device.setSettingsInt (20, 2760);
        processor.device.setSettingsInt (24, 712);
        processor.device.splashShown = true;
        auto editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        gui::deliverPendingMessages();

        auto* main = editor->getMainComp();
        main->applyZoom (MainComp::zoomRescaleAndRepaint, height);
        main->toggleKeyboard();
        gui::deliverPendingMessages();

        std::vector<juce::Component*> opaque;
        for (auto* child : editor->getChildren()) // the shell itself is never shown here
            opaqueCollectBuffered (*child, opaque);
        ASSERT_GT (opaque.size(), 20u); // the sections, their envelope screens and the panel

        for (auto* c : opaque)
            EXPECT_EQ (opaqueGapCount (*c), 0) << typeid (*c).name() << " " << c->getComponentID() << " at "
                                               << c->getBounds().toString() << " in " << typeid (*c->getParentComponent()).name();
    }
}
