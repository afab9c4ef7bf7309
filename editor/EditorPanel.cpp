/*
 * Builds and drives the editor's front panel. Sections are laid out from a fixed table of
 * panel-unit rectangles, shifted left by the scroll offset and scaled by the UI scale held on the
 * device. One callback receives the change messages from the scroll strip, the channel label, the
 * sections and the edge masks, and scrolls, opens the channel chooser, zooms or closes the zoom. A
 * zoom shows a snapshot of the section, puts it back at scale 1 and animates it to the centre;
 * closing reapplies the stored scale through setScale.
 */
#include "EditorPanel.h"
#include "AppBar.h"
#include "HorScrollClass.h"
#include "MainComp.h"
#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"
#include "panel/BringToFront.h"
#include "panel/GroupClass.h"
#include "panel/GroupImg.h"
#include "panel/Indicators.h"
#include "panel/LCD_Comp.h"
#include "panel/VyrBut.h"
#include "panel/VyrCont.h"

namespace
{
struct Place { int x, y, width, height; };

// Indexed by section number. Entry 0 is all zero and serves any section outside 1-20. Entry 20 is
// the bottom strip at y 402, 80 high, whose width the code takes from the processor instead.
constexpr Place places[21] = {
    {     0,     0,   0,   0 }, {  476, 192, 404, 210 }, {  880, 192, 199, 210 }, {  726,   0, 292, 192 },
    {  1079,   192, 264, 210 }, {    0,   0,  96, 402 }, { 1343, 192, 101, 210 }, { 1443, 192, 807,  97 },
    {  1443,   288, 807, 114 }, { -1000, -1000, 100, 210 }, { 1448, 0, 498,  98 }, { 1448,  98, 498,  94 },
    {    96,     0, 630, 192 }, { 2250,   0, 1064, 402 }, { 1018,   0, 171, 192 }, { 1189,   0, 174, 192 },
    {    96,   192, 190, 210 }, {  286, 192, 190, 210 }, { 1363,   0,  85, 192 }, { 1946,   0, 304, 192 },
    {     0,   402,   0,  80 }
};

// Shifting by one lets a single range check accept exactly 1-20: section 0 gives -1 and 21 gives
// 20, both rejected, so both fall back to the zero entry. Example: section 13 returns {2250, 0,
// 1064, 402}.
Place placeOf (int section) noexcept
{
    return juce::isPositiveAndBelow (section - 1, 20) ? places[section] : places[0];
}

constexpr juce::uint32 dimming = 0x77000000;
constexpr int bottomSection = 20;
}

int EditorPanel::sectionX (int s) noexcept      { return placeOf (s).x; }
int EditorPanel::sectionY (int s) noexcept      { return placeOf (s).y; }
int EditorPanel::sectionWidth (int s) noexcept  { return placeOf (s).width; }
int EditorPanel::sectionHeight (int s) noexcept { return placeOf (s).height; }

EditorPanel::EditorPanel (MorvikAudioProcessor* p)
    : processor (p)
{
    processor->controlSlotOf.resize (256);

    scrollStrip = std::make_unique<HorScrollClass> (1150);
    addChildComponent (*scrollStrip);
    scrollStrip->setTooltip ("Use keys F1, F2, F3 and F4 to shift to left");
    scrollStrip->addChangeListener (this);

    zoomHandle = std::make_unique<CorButton>();
    addAndMakeVisible (*zoomHandle);

    menuBar = std::make_unique<AppBar> (menuBarHeight, processor->device);
    addAndMakeVisible (*menuBar);
    menuBar->setBounds (5, 0, 800, menuBarHeight);
    menuBar->channelLabel->addChangeListener (this);
    updateChannelLabel();

    for (auto* b : menuBar->pageButtons)
        b->addListener (this);

    setBufferedToImage (true);
    setOpaque (true);

    // Section 0 is created too, with a zero rectangle, so an index into sections equals the
    // section number, which every later sections[n] relies on.
    for (int n = 0; n < GroupClass::sectionCount; ++n)
    {
        auto* section = sections.add (new GroupClass (processor, n));
        addAndMakeVisible (section);

        section->x = sectionX (n);
        section->y = sectionY (n);
        // The stored panel width is already in pixels, so the bottom strip's width is not
        // multiplied by the scale below.
        section->width = n == bottomSection ? processor->bottomStripWidth.load() : sectionWidth (n);
        section->height = sectionHeight (n);
        // Pixel bounds are panel units times the section's scale, with y moved down by the
        // 24-pixel menu bar. Example: section 1 at scale 0.5 gets x 238, y 120, width 202, height
        // 105.
        section->setBounds ((int) ((float) section->x * section->scale), (int) ((float) section->y * section->scale + 24.0f),
                            n == bottomSection ? section->width : (int) ((float) section->width * section->scale),
                            (int) ((float) section->height * section->scale));
        section->addChangeListener (this);
    }

    bankDisplay = std::make_unique<SevenSeg> (processor);
    addAndMakeVisible (*bankDisplay);

    snapshotOverlay = std::make_unique<GroupImg> (0);
    addChildComponent (*snapshotOverlay);

    for (size_t i = 0; i < masks.size(); ++i)
    {
        masks[i] = std::make_unique<GroupImg> (dimming);
        addChildComponent (*masks[i]);

        // The cover mask only dims the glide; a click on the edges closes the zoom.
        if (i < 4)
            masks[i]->addChangeListener (this);
    }
}

EditorPanel::~EditorPanel()
{
    animator.cancelAllAnimations (false);

    for (auto* s : sections)
        s->removeChangeListener (this);

    for (size_t i = 0; i < 4; ++i)
        masks[i]->removeChangeListener (this);

    scrollStrip->removeChangeListener (this);
    menuBar->channelLabel->removeChangeListener (this);
}

GroupClass* EditorPanel::getSection (int n) const noexcept
{
    return sections[n];
}

void EditorPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}

void EditorPanel::resized()
{
    const int w = getWidth(), h = getHeight();

    menuBar->setBounds (menuBar->getX(), menuBar->getY(), w - menuBar->getX(), menuBarHeight);
    layoutScrollStrip();

    bringToFront (*zoomHandle);
    // The strip ends 52 pixels short of the right edge, which leaves this 50 by 14 corner free for
    // the zoom handle.
    zoomHandle->setBounds (w - 50, h - 14, 50, 14);
    zoomHandle->setVisible (true);
    zoomHandle->baseHeight = h;

    if (w > 0)
        processor->bottomStripWidth = w;

    if (w >= 24)
    {
        processor->device.setSettingsInt (36, w);
        processor->device.setSettingsInt (40, h);
    }
}

// Largest offset in panel units: the content width minus the visible part, W - 60 pixels divided
// by the scale. Example: W 1460 at u 1 gives 3314 - 1400 = 1914; at u 0.5 it gives 514. Negative
// results become 0.
int EditorPanel::scrollMaximum (int w, float u) noexcept
{
    // The negated comparison sends 0, negatives and NaN alike to a scale of 1 instead of dividing
    // by them.
    if (! (u > 0.0f))
        u = 1.0f;

    return juce::jmax (0, (int) ((float) contentWidth - (float) (w - 60) / u));
}

bool EditorPanel::scrollStripNeeded (int w, float u) noexcept
{
    // Example: u 0.5 and W 1650 give 1657 - 1650 = 7, under 10, so no strip is shown.
    return (float) contentWidth * u - (float) w >= 10.0f;
}

void EditorPanel::layoutScrollStrip()
{
    const int w = getWidth(), h = getHeight();
    const float u = processor->device.getUiScale();

    scrollStrip->setBounds (0, h - stripHeight, juce::jmax (0, w - 52), stripHeight);

    if (! scrollStripNeeded (w, u))
    {
        scrollStrip->setVisible (false);

        // The whole content fits: an offset left over from a narrower panel could no longer be
        // scrolled back.
        if (scrollStrip->position != 0 || currentOffset != 0)
        {
            scrollStrip->position = 0;
            scrollTo (0);
        }
        return;
    }

    scrollStrip->maximum = scrollMaximum (w, u);
    scrollStrip->repaint();
    // From here on, one strip position is one panel unit. Before this, changeListenerCallback
    // multiplies positions by 200.
    scrollStep = 1;
    bringToFront (*scrollStrip);
    scrollStrip->setVisible (true);
}

void EditorPanel::updateChannelLabel()
{
    menuBar->channelLabel->setText ("Channel: " + juce::String (processor->device.midiChannel.load()));
}

void EditorPanel::scrollTo (int offset)
{
    currentOffset = offset;
    MainComp::buildBackgroundImage (processor->device, getWidth(), getHeight());

    // Section 0 and sections 1-19 move left by the offset. Example: an offset of 476 puts section
    // 1 at x 0.
    for (int n = 0; n < bottomSection; ++n)
        sections[n]->placeSection (sectionX (n) - offset, sectionY (n), sectionWidth (n), sectionHeight (n));

    sections[bottomSection]->placeSection (0, 402, processor->bottomStripWidth.load(), 80);

    for (auto* s : sections)
        if (s->isVisible())
            s->repaintVisibleControls();
}

void EditorPanel::setScale (float s)
{
    // A zoomed section sits at scale 1, so the zoom is closed first. closeSectionZoom calls
    // setScale in turn, but it clears zoomOpen beforehand, so the nested call returns at once.
    closeSectionZoom();
    processor->device.setUiScale (s);

    for (auto* section : sections)
        section->setScale (s);

    layoutScrollStrip();
    bringToFront (*zoomHandle);

    // The bank display hangs 16 scaled pixels below section 1, so the sections must be rescaled
    // first. Example: scale 0.5 gives x 450, width 40, height 20.
    const int b = sections[1]->getBottom();
    bankDisplay->setScaleAndBounds (s, (int) (900.0f * s), (int) ((float) b + 16.0f * s), (int) (80.0f * s), (int) (40.0f * s));
}

void EditorPanel::refreshFromProgram()
{
    auto& device = processor->device;
    auto& programBank = device.getProgramBank();
    const int category = device.getEditBufferValue (215);

    if (auto* lcd = sections[3]->lcd)
        lcd->setContent (device.shownBank(), device.shownProgram(), category, programBank.getEditBufferName(),
                         categoryName (category), {}, device.getEditBufferValue (218) != 0 ? "(A)" : "");

    bankDisplay->repaint();

    for (auto* s : sections)
        s->refreshAll();

    if (auto* lamp = sections[bottomSection]->factoryLamp)
        lamp->repaint();
}

void EditorPanel::refreshParameter (int index)
{
    if (! juce::isPositiveAndBelow (index, 862))
        return;

    const int s = processor->table.section[(size_t) index];

    if (s >= 1 && s <= bottomSection)
        sections[s]->refreshParameter (index);
}

void EditorPanel::setPanelSize (int w, int h)
{
    MainComp::buildBackgroundImage (processor->device, getWidth(), getHeight());
    repaintAllSections();
    setSize (w, h);
}

void EditorPanel::repaintAllSections()
{
    for (auto* s : sections)
        s->repaint();
}

void EditorPanel::zoomSection (GroupClass* section)
{
    // Ignored while an animation runs, and above scale 0.98, where the section is already about
    // full size.
    if (section == nullptr || (double) processor->device.getUiScale() > 0.98 || animator.isAnimating())
        return;

    zoomOpen = true;
    zoomedSection = section;

    const auto oldBounds = section->getBounds();
    snapshotOverlay->showSnapshot (oldBounds, section->createComponentSnapshot (section->getLocalBounds(), true, 1.0f));

    section->setScale (1.0f);

    const int w = getWidth(), h = getHeight();
    const int sw = section->getWidth(), sh = section->getHeight();
    // Centred by the size the section has now; the table width of the bottom strip is 0.
    const int left = juce::jmax (0, (w - sw) / 2);
    const int top = juce::jmax (0, (h - sh) / 2);

    // The four edge masks frame the target and the fifth covers it. Example: a panel of 1200 by
    // 500 and a section of 800 by 400 give left 200 and top 50, with side masks 200 wide and top
    // and bottom masks 50 high.
    const juce::Rectangle<int> areas[5] = {
        { 0, 0, left, h },
        { left + sw, 0, w - left - sw, h },
        { left, 0, sw, top },
        { left, top + sh, sw, h - top - sh },
        { left, top, sw, sh }
    };

    for (size_t i = 0; i < masks.size(); ++i)
    {
        masks[i]->setBounds (areas[i]);
        masks[i]->show (i == 4 ? 200 : 0);
    }

    bringToFront (*section);
    // The live section, not a proxy, moves from its current bounds to the centred rectangle over
    // 200 ms.
    animator.animateComponent (section, { left, top, sw, sh }, 1.0f, 200, false, 1.0, 1.0);
}

void EditorPanel::closeSectionZoom()
{
    if (animator.isAnimating() || ! zoomOpen)
        return;

    zoomOpen = false;
    snapshotOverlay->hide();

    for (size_t i = 0; i < 4; ++i)
        masks[i]->hide();

    // Back among the others: on top it would hide the bank display and the strip.
    if (auto* s = std::exchange (zoomedSection, nullptr))
        s->setAlwaysOnTop (false);

    // Reapplying the stored scale re-lays out every section, the strip and the bank display, which
    // returns the zoomed section to its place.
    setScale (processor->device.getUiScale());
}

void EditorPanel::buttonClicked (VyrBut* button, int)
{
    if (! menuBar->isPageButton (button))
        return;

    // The button's id minus CmdPageBase is a section number, and that section's x becomes the
    // offset. Example: section 13 scrolls to 2250, and an id outside 1-20 scrolls to 0.
    scrollTo (sectionX (button->id - AppBar::CmdPageBase));
}

void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == static_cast<juce::ChangeBroadcaster*> (scrollStrip.get()))
    {
        // The offset is the position times scrollStep: 200 per position before the strip is first
        // laid out, 1 after.
        scrollTo (scrollStep * scrollStrip->position);
        return;
    }

    if (source == static_cast<juce::ChangeBroadcaster*> (menuBar->channelLabel.get()))
    {
        // The chooser answers later. The SafePointer skips the label update if the panel has been
        // deleted in the meantime.
        processor->device.chooseMidiChannel (menuBar->channelLabel.get(),
                                             [safe = juce::Component::SafePointer<EditorPanel> (this)] (bool)
                                             {
                                                 if (safe != nullptr)
                                                     safe->updateChannelLabel();
                                             });
        return;
    }

    for (auto* s : sections)
    {
        if (source == static_cast<juce::ChangeBroadcaster*> (s))
        {
            if (! zoomOpen)
                zoomSection (s);
            return;
        }
    }

    for (size_t i = 0; i < 4; ++i)
        if (source == static_cast<juce::ChangeBroadcaster*> (masks[i].get()))
            closeSectionZoom();
}
