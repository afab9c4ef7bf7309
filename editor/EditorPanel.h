#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <memory>

class MorvikAudioProcessor;
class GroupClass;
class GroupImg;
class SevenSeg;
class CorButton;

// The front panel inside the main window: the 21 sections laid out on a content area 3314 units
// wide and 482 high, scrolled horizontally and scaled, the bank display, the zoom handle and the
// overlays that show one section enlarged.
//
// Not here yet: the menu bar and the horizontal scroll strip. Until they exist the main window
// scrolls the panel with scrollTo directly.
class EditorPanel : public juce::Component,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    static constexpr int contentWidth = 3314;
    static constexpr int menuBarHeight = 24;

    explicit EditorPanel (MorvikAudioProcessor* processor);
    ~EditorPanel() override;

    // The fixed section rectangles in panel units; 0 outside sections 1-20. Section 20's width
    // is the stored panel width.
    static int sectionX (int section) noexcept;
    static int sectionY (int section) noexcept;
    static int sectionWidth (int section) noexcept;
    static int sectionHeight (int section) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

    void scrollTo (int offset);
    void setScale (float scale);
    void refreshFromProgram();
    void refreshParameter (int index);
    void setPanelSize (int width, int height);
    void zoomSection (GroupClass* section);
    void closeSectionZoom();
    void repaintAllSections();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    GroupClass* getSection (int n) const noexcept;
    CorButton& getZoomHandle() const noexcept { return *zoomHandle; }
    SevenSeg& getBankDisplay() const noexcept { return *bankDisplay; }
    GroupImg& getSnapshotOverlay() const noexcept { return *snapshotOverlay; }
    GroupImg& getMask (int i) const noexcept { return *masks[(size_t) i]; }
    bool isZoomOpen() const noexcept { return zoomOpen; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    MorvikAudioProcessor* processor = nullptr;

private:
    juce::OwnedArray<GroupClass> sections;
    std::unique_ptr<CorButton> zoomHandle;
    std::unique_ptr<SevenSeg> bankDisplay;
    std::unique_ptr<GroupImg> snapshotOverlay;
    std::array<std::unique_ptr<GroupImg>, 5> masks; // left, right, top, bottom, cover
    juce::ComponentAnimator animator;
    bool zoomOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
