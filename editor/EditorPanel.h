#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <array>
#include <memory>

class MorvikAudioProcessor;
class GroupClass;
class GroupImg;
class SevenSeg;
class CorButton;
class AppBar;
class HorScrollClass;
class VyrBut;

// The front panel inside the main window: the menu bar, the 21 sections laid out on a content
// area 3314 units wide and 482 high, scrolled horizontally and scaled, the bank display, the
// scroll strip, the zoom handle and the overlays that show one section enlarged.
//
// Scroll offsets are panel units: the strip's position and a page button's section x are both
// offsets, whatever the scale.
class EditorPanel : public juce::Component,
                    public juce::ChangeListener,
                    public vyrbutListener,
                    public juce::ChangeBroadcaster
{
public:
    static constexpr int contentWidth = 3314;
    static constexpr int menuBarHeight = 24;
    static constexpr int stripHeight = 14;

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

    // Shows or hides the scroll strip for the panel's width and the UI scale and sets its
    // maximum: int(3314 - (W - 60) / u), hidden when 3314 x u - W < 10.
    void layoutScrollStrip();
    static int scrollMaximum (int panelWidth, float scale) noexcept;
    static bool scrollStripNeeded (int panelWidth, float scale) noexcept;
    int scrollOffset() const noexcept { return currentOffset; }

    void updateChannelLabel();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (VyrBut* button, int id) override;

    GroupClass* getSection (int n) const noexcept;
    CorButton& getZoomHandle() const noexcept { return *zoomHandle; }
    AppBar& getMenuBar() const noexcept { return *menuBar; }
    HorScrollClass& getScrollStrip() const noexcept { return *scrollStrip; }
    SevenSeg& getBankDisplay() const noexcept { return *bankDisplay; }
    GroupImg& getSnapshotOverlay() const noexcept { return *snapshotOverlay; }
    GroupImg& getMask (int i) const noexcept { return *masks[(size_t) i]; }
    bool isZoomOpen() const noexcept { return zoomOpen; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    MorvikAudioProcessor* processor = nullptr;
    int scrollStep = 200; // panel units per strip position until the strip is first laid out

private:
    std::unique_ptr<AppBar> menuBar;
    std::unique_ptr<HorScrollClass> scrollStrip;
    juce::OwnedArray<GroupClass> sections;
    std::unique_ptr<CorButton> zoomHandle;
    std::unique_ptr<SevenSeg> bankDisplay;
    std::unique_ptr<GroupImg> snapshotOverlay;
    std::array<std::unique_ptr<GroupImg>, 5> masks; // left, right, top, bottom, cover
    juce::ComponentAnimator animator;
    bool zoomOpen = false;
    GroupClass* zoomedSection = nullptr;
    int currentOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
