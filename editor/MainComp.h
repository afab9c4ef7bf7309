#pragma once

#include "devicelink/MidiCntrState.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class EditorPanel;

// The editing surface inside the editor shell. For now it holds the front panel only: it loads
// the skin images, builds the editor panel, sizes itself from the stored geometry, ties the
// window height to the panel's zoom, and refreshes controls from the device link's events. The
// menus, bank view, keyboard strip, dialogs and pages join it later.
class MainComp : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public stateListener,
                 private juce::AsyncUpdater
{
public:
    enum ZoomCode { zoomResizeOnly = 320, zoomRescale = 321, zoomRescaleAndRepaint = 322 };

    explicit MainComp (MorvikAudioProcessor& processor);
    ~MainComp() override;

    void startUp();
    void createEditorPanel();
    void resized() override;
    void layoutPanels();
    void applyZoom (int code, int height);
    void setSizeAndNotify (int width, int height);

    // The start-up size from the stored one, by the display area when either is below 100.
    static juce::Point<int> startSize (int storedWidth, int storedHeight, int displayWidth, int displayHeight) noexcept;

    // The UI scale for a requested panel height.
    static float scaleForHeight (int height) noexcept;

    void refreshParameterControl (int code);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void stateChanged() override { triggerAsyncUpdate(); }

    EditorPanel* getEditorPanel() const noexcept { return editorPanel.get(); }

    MorvikAudioProcessor* processor = nullptr;
    int shellHeight = 0; // written and read by the editor shell only

private:
    void handleAsyncUpdate() override;
    void dispatchEvent (int code);

    std::unique_ptr<EditorPanel> editorPanel;
    std::vector<int> takenEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
