#include "MainComp.h"
#include "EditorPanel.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceEvent.h"
#include "panel/GroupClass.h"
#include "panel/Indicators.h"
#include "panel/VyrCont.h"

namespace
{
// Without the keyboard strip the window ends this far below the editor panel.
constexpr int hiddenKeyboardHeight = 20;
}

MainComp::MainComp (MorvikAudioProcessor& p)
    : processor (&p)
{
    takenEvents.reserve (256);
    startUp();
    processor->device.editorBuilt = true;
}

MainComp::~MainComp()
{
    processor->device.removeStateListener (this);
    cancelPendingUpdate();

    if (editorPanel != nullptr)
        editorPanel->getZoomHandle().removeChangeListener (this);

    editorPanel.reset();
}

juce::Point<int> MainComp::startSize (int w, int h, int displayWidth, int displayHeight) noexcept
{
    if (w >= 100 && h >= 100)
        return { w, h };

    if (! (h >= 299 && h < displayHeight))
        h = displayHeight > 712 ? 712 : 700;

    if (! (w >= 455 && w < displayWidth))
        w = displayWidth > 2760 ? 2760 : 1000;

    return { w, h };
}

float MainComp::scaleForHeight (int height) noexcept
{
    return juce::jmin (1.0f, (float) juce::jlimit (220, 540, height - 38) / 502.0f);
}

void MainComp::startUp()
{
    auto& device = processor->device;
    device.addStateListener (this);

    device.skinImages.loadSkinImages();
    device.skinImages.loadPanelImage();

    createEditorPanel();

    const auto size = startSize (device.getSettingsInt (20), device.getSettingsInt (24),
                                 device.screenWidth.load(), device.screenHeight.load());
    setSize (size.x, size.y);

    editorPanel->refreshFromProgram();
    layoutPanels();
    device.requestGlobalParameters();
}

void MainComp::createEditorPanel()
{
    editorPanel = std::make_unique<EditorPanel> (processor);
    addChildComponent (*editorPanel);
    editorPanel->addChangeListener (this);
    editorPanel->getZoomHandle().addChangeListener (this);

    const int stored = processor->device.getSettingsInt (40);
    editorPanel->setBounds (0, 0, getWidth(), stored < 24 ? 540 : stored);
    editorPanel->setVisible (true);
}

void MainComp::layoutPanels()
{
    if (editorPanel != nullptr)
        editorPanel->setBounds (editorPanel->getX(), editorPanel->getY(), getWidth(), editorPanel->getHeight());
}

void MainComp::resized()
{
    auto& device = processor->device;

    if (! device.editorBuilt.load())
        return;

    layoutPanels();
    device.setSettingsInt (20, getWidth());
    device.setSettingsInt (24, getHeight());
    device.setSettingsInt (44, 0);
}

void MainComp::applyZoom (int code, int height)
{
    editorPanel->closeSectionZoom();

    const float s = scaleForHeight (height);
    const float panelHeight = s * 502.0f + 38.0f;
    const int windowHeight = (int) ((float) hiddenKeyboardHeight + panelHeight);

    if (getHeight() != windowHeight)
        setSize (getWidth(), windowHeight);

    if (code == zoomResizeOnly || code == zoomRescale)
    {
        editorPanel->setBounds (editorPanel->getX(), editorPanel->getY(), getWidth(), (int) panelHeight);

        if (code == zoomRescale)
            editorPanel->setScale (s);
    }
    else if (code == zoomRescaleAndRepaint)
    {
        editorPanel->setPanelSize (getWidth(), (int) panelHeight);
        editorPanel->setScale (s);
        sendChangeMessage();
    }

    // Stands in for the scroll strip, which goes back to its left end on every zoom.
    editorPanel->scrollTo (0);

    auto& handle = editorPanel->getZoomHandle();
    handle.percent = (int) (s * 100.0f);
    handle.repaint();

    sendChangeMessage();
}

void MainComp::setSizeAndNotify (int w, int h)
{
    setSize (w, h);
    sendChangeMessage();
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (editorPanel == nullptr)
        return;

    auto& handle = editorPanel->getZoomHandle();

    if (source == static_cast<juce::ChangeBroadcaster*> (&handle))
        applyZoom (handle.code, handle.requestedHeight);
}

void MainComp::refreshParameterControl (int code)
{
    const int index = code & 0xfff;

    if (index <= 861)
    {
        editorPanel->refreshParameter (index);
        return;
    }

    const auto repaintOther = [this] (int section, VyROtherCont* GroupClass::*member)
    {
        if (auto* s = editorPanel->getSection (section))
            if (auto* c = s->*member)
                c->repaint();
    };

    if (index == 1002)
        repaintOther (18, &GroupClass::playSwitch);
    else if (index == 1003)
        repaintOther (18, &GroupClass::recordSwitch);
    else if (index == 1004)
        repaintOther (5, &GroupClass::volumeKnob);
}

void MainComp::handleAsyncUpdate()
{
    takenEvents.clear();
    processor->device.takeEvents (takenEvents);

    for (int code : takenEvents)
        dispatchEvent (code);
}

void MainComp::dispatchEvent (int code)
{
    if (code >= EventParameterChanged && code < 0x20000000)
        refreshParameterControl (code);
    else if (code == EventEditBufferLoaded)
        editorPanel->refreshFromProgram();
}
