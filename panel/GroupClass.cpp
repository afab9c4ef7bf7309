/*
 * Builds one front-panel section from the processor's parameter table. Each entry 0-230 whose
 * section matches and whose kind is not KindNone gets a VyrCont, and the entry's position in
 * `controls` is written into processor->controlSlotOf. Sections 3, 5, 7, 8, 18 and 20 also get
 * their extras. Children report edits as change messages to changeListenerCallback. It either
 * passes requests up through sendChangeMessage or calls parameterChanged, which re-reads
 * edit-buffer bytes to update captions, ranges and which of two overlapping controls is shown.
 * refreshAll and refreshParameter run the same reactions after outside changes.
 */
#include "GroupClass.h"
#include "EnvelopeEditor.h"
#include "LCD_Comp.h"
#include "VyrCont.h"
#include "core/PluginProcessor.h"

namespace
{
// Truncates toward zero instead of rounding: 524 * 0.75 = 393.0 gives 393, and -12.7 gives -12.
int cut (float v) noexcept { return (int) v; }

// Section 10's slots: 45 ON, 46 TYPE, 47, 48 TIME, 49, 50 SYNC, 51 SYNC RATE.
enum EffectSlot { slotDepth = 2, slotTime = 3, slotFeedback = 4, slotSync = 5, slotSyncRate = 6 };

// Captions for one effect type, each field named by the table entry whose label it replaces.
struct EffectLabels
{
    const char* label48;
    const char* label47;
    const char* label49;
};

// Indexed by edit-buffer byte 46, the effect type; relabelEffects reads a row only for 0-12.
constexpr EffectLabels effectLabels[13] = {
    { "TIME",       "DEPTH/MIX", "FBACK/MISC" }, // OFF
    { "DELAY TIME", "MIX",       "FEEDBACK" },   // DELAY
    { "DELAY TIME", "MIX",       "FEEDBACK" },   // BBD DELAY
    { "TIME",       "MIX",       "FEEDBACK" },   // TAPE 1
    { "TIME",       "MIX",       "FEEDBACK" },   // TAPE 2
    { "RATE",       "DEPTH",     "LPF CUTOFF" }, // CHORUS
    { "RATE",       "DEPTH",     "FEEDBACK" },   // FLANGER
    { "RATE",       "DEPTH",     "FEEDBACK" },   // PHASER
    { "FREQUENCY",  "MIX",       "RESONANCE" },  // HP FILTER
    { "GAIN",       "LEVEL",     "TONE" },       // DISTORTION
    { "FREQUENCY",  "MIX",       "TRACK" },      // RING MOD
    { "SPEED",      "DRIVE",     "MIC DISTAN" }, // ROTAR SPKR
    { "WOW FREQ",   "WOW AMT",   "TAPE DRIVE" }  // LO-FI
};

// Attack, decay, sustain and release entries of the two envelope sections.
constexpr int envelopeEntries[2][4] = { { 89, 92, 95, 98 }, { 90, 93, 96, 99 } };

// Callers in parameterChanged and envelopeChanged reach this only in sections 7 and 8, where the
// result is never null.
const int* adsrEntriesOf (int section) noexcept
{
    return section == 7 ? envelopeEntries[0] : section == 8 ? envelopeEntries[1] : nullptr;
}

// Design-space top of the envelope editor; only sections 7 and 8 create one.
int envelopeTop (int section) noexcept { return section == 7 ? 26 : 16; }

// Null is tolerated because controlAtSlot and controlFor return nullptr for a slot or entry this
// section lacks, and setVisible is called only on a real change.
void setShown (juce::Component* c, bool shown)
{
    if (c != nullptr && c->isVisible() != shown)
        c->setVisible (shown);
}

void repaintIfThere (juce::Component* c)
{
    if (c != nullptr)
        c->repaint();
}
}

GroupClass::GroupClass (MorvikAudioProcessor* p, int sectionNumber)
    : processor (p), section (sectionNumber)
{
    setBufferedToImage (true);
    setOpaque (true);

    auto& table = processor->table;
    auto& slots = processor->controlSlotOf;

    // The editor panel sizes this first; built on its own, a section must not append slots at
    // the wrong places.
    if (slots.size() <= lastPanelEntry)
        slots.resize (256);

    // A slot is a position in this section's own `controls`, so slots of different sections
    // overlap; refreshParameter guards against that.
    for (int i = 0; i <= lastPanelEntry; ++i)
    {
        // Entries without a control kind (section 0 by default) get no control.
        if (table.section[(size_t) i] != section || table.controlKind[(size_t) i] == KindNone)
            continue;

        // `children` owns the control and `controls` keeps a raw pointer; it is added hidden and
        // shown only after bind has attached it to entry i.
        auto* control = new VyrCont (processor);
        children.add (control);
        addChildComponent (control);
        control->bind (i);
        control->setVisible (true);
        control->addChangeListener (this);
        slots.set (i, controls.size());
        controls.add (control);
    }

    // Counts table controls only, not extras; refreshParameter uses it as the upper bound of a
    // valid slot.
    controlCount = controls.size();

    // Every extra is both the component and its own broadcaster, owned by `children` and heard by
    // changeListenerCallback.
    const auto addExtra = [this] (juce::Component* c, juce::ChangeBroadcaster* b)
    {
        children.add (c);
        addAndMakeVisible (c);
        b->addChangeListener (this);
    };

    if (section == 7 || section == 8)
    {
        // Placed in design pixels at scale 1; setScale recomputes the bounds for other scales.
        envelopeEditor = new Envel (&processor->device.skinImages);
        envelopeEditor->setBounds (524, envelopeTop (section), 202, 76);
        addExtra (envelopeEditor, envelopeEditor);
    }

    if (section == 3)
    {
        // Kept on top so the section's controls cannot cover the display.
        lcd = new LCD_Comp (processor, true);
        lcd->setPlacement (28, 16, 1.0f);
        lcd->setAlwaysOnTop (true);
        addExtra (lcd, lcd);
    }

    // Gives each extra a design rectangle, a maximum value, a kind and a display mode, and adds it
    // like the other extras.
    const auto makeOther = [this, &addExtra] (int index, int x0, int y0, int w, int h, int maximum, int kind, int display)
    {
        auto* c = new VyROtherCont (processor);
        c->setup (index, section, x0, y0, w, h, maximum, kind, display);
        addExtra (c, c);
        return c;
    };

    if (section == 5)
        volumeKnob = makeOther (1004, 15, 33, 66, 68, 127, KindKnob, 0);

    if (section == 18)
    {
        playSwitch = makeOther (1002, 18, 130, 52, 52, 1, KindSwitch, 12);
        recordSwitch = makeOther (1003, 18, 45, 52, 52, 1, KindSwitch, 12);
    }

    if (section == 20)
        factoryLamp = makeOther (VyROtherCont::factoryBankLamp, 820, 13, 52, 52, 1, KindSwitch, 12);

    // The effect captions change with the effect type: those controls draw their own.
    if (section == 10)
        for (int slot = slotDepth; slot <= slotSyncRate; ++slot)
            if (auto* c = controlAtSlot (slot))
                c->sectionDrawsLabel = false;

    // ENV AUX DESTINATION sits inside the routing control's rectangle.
    if (section == 6)
        if (auto* c = controlAtSlot (0))
            c->setAlwaysOnTop (true);

    // Only these entries call parameterChanged when they change: the eight ADSR entries, 50
    // (effect sync), 46 (effect type), 69 (LFO clock) and 107 (ENV AUX visibility). controlFor
    // returns null for entries of other sections, so each section marks only its own.
    for (int index : { 89, 92, 95, 98, 90, 93, 96, 99, 50, 46, 69, 107 })
        if (auto* c = controlFor (index))
            c->reactsToChange = true;
}

// Deletes every control and extra, so each raw pointer in `controls` and the extra fields dangles
// afterwards.
GroupClass::~GroupClass()
{
    children.clear (true);
}

// Linear search by table index, not by slot.
VyrCont* GroupClass::controlFor (int index) const
{
    for (auto* c : controls)
        if (c->index == index)
            return c;

    return nullptr;
}

void GroupClass::setCableListener (Cable_Listener* listener)
{
    for (auto* c : controls)
        c->cable = listener;

    for (auto* o : { volumeKnob, recordSwitch, playSwitch, factoryLamp })
        if (o != nullptr)
            o->cable = listener;
}

int GroupClass::editBufferByte (int index) const
{
    return processor->device.getEditBufferValue (index);
}

// Design coordinates are scaled, then 24 is added after scaling; section 20 keeps its unscaled
// width. For example, x=100, y=50 at scale 0.5 gives left 50 and top 49.
void GroupClass::setBoundsFromPlace()
{
    const float s = scale;
    setBounds (cut ((float) x * s), cut ((float) y * s + 24.0f), section == 20 ? width : cut ((float) width * s),
               cut ((float) height * s));
}

// Scaling is pushed to every child before the section's own bounds change. At scale 0.5 the
// section 7 envelope editor lands at (262, 13), 101 by 38.
void GroupClass::setScale (float s)
{
    scale = s;

    for (auto* c : controls)
        c->setScale (s);

    if (envelopeEditor != nullptr)
    {
        envelopeEditor->scale = s;
        envelopeEditor->setBounds (cut (524.0f * s), cut ((float) envelopeTop (section) * s), cut (202.0f * s), cut (76.0f * s));
        envelopeEditor->updateShape();
        envelopeEditor->repaint();
    }

    for (auto* o : { volumeKnob, recordSwitch, playSwitch, factoryLamp })
        if (o != nullptr)
            o->setScale (s);

    if (lcd != nullptr)
        lcd->setPlacement (28, 16, s);

    setBoundsFromPlace();
}

// A section whose scaled left edge lies farther left than its scaled width is wholly off-screen.
// It is hidden and stops painting; for example x=-300, width=200 at scale 1 gives 300 > 200.
// Otherwise the children are rescaled and the section is shown, and its bounds are set in both
// cases.
void GroupClass::placeSection (int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;

    const float s = scale;

    if ((float) -cut ((float) x * s) > (float) width * s)
    {
        setVisible (false);
        paintingEnabled = false;
    }
    else
    {
        setScale (s);
        setVisible (true);
        paintingEnabled = true;
        repaint();
    }

    setBoundsFromPlace();
}

// Section 6 ignores `index` and just re-reads byte 107; sections 7 and 8 update only the envelope
// point whose entry matches.
void GroupClass::parameterChanged (int index)
{
    switch (section)
    {
        case 6:
            setShown (controlAtSlot (0), editBufferByte (107) != 0);
            break;

        case 7:
        case 8:
        {
            const int* entries = adsrEntriesOf (section);

            for (int which = 0; which < 4; ++which)
                if (index == entries[which] && envelopeEditor != nullptr)
                    envelopeEditor->setValue (which, editBufferByte (index));
            break;
        }

        case 10:
            if (index == 46 || index == 50)
                relabelEffects();
            break;

        case 12:
            if (index == 69)
                swapLfoRate();
            break;

        default:
            break;
    }
}

// Re-applies every reaction of the section from the current edit buffer, whatever entry changed,
// and repaints all table controls.
void GroupClass::refreshAll()
{
    for (auto* c : controls)
        c->repaint();

    if (const int* entries = adsrEntriesOf (section))
        if (envelopeEditor != nullptr)
            for (int which = 0; which < 4; ++which)
                envelopeEditor->setValue (which, editBufferByte (entries[which]));

    if (section == 10)
        relabelEffects();

    if (section == 12)
        swapLfoRate();

    if (section == 6)
        setShown (controlAtSlot (0), editBufferByte (107) != 0);
}

// Entry 20 might own slot 3 in one section while slot 3 of another section holds a different
// entry, so the index check stops the wrong control from reacting.
void GroupClass::refreshParameter (int index)
{
    const int slot = processor->controlSlotOf[index];

    if (! juce::isPositiveAndBelow (slot, controlCount))
        return;

    auto* c = controls[slot];

    // A slot belongs to an entry of this section only.
    if (c == nullptr || c->index != index)
        return;

    c->repaint();

    if (c->reactsToChange)
        parameterChanged (index);
}

void GroupClass::repaintVisibleControls()
{
    for (auto* c : controls)
        if (c->isVisible())
            c->repaint();
}

// Effect type 0 (OFF) lets entry 47 reach 255, and every other type caps it at 127. Types 1-4 show
// the sync switch, and byte 50 chooses between TIME and SYNC RATE: type 2 with byte 50 = 1 hides
// TIME and shows SYNC RATE. An out-of-range type skips relabelling but still repaints.
void GroupClass::relabelEffects()
{
    const int t = editBufferByte (46);

    if (juce::isPositiveAndBelow (t, 13))
    {
        auto& table = processor->table;
        table.setMaximum (47, t == 0 ? 255.0f : 127.0f);
        table.setMaximum (49, 255.0f);

        const auto& labels = effectLabels[t];
        table.setLabel (48, labels.label48);
        table.setLabel (47, labels.label47);
        table.setLabel (49, labels.label49);

        if (t >= 1 && t <= 4)
        {
            setShown (controlAtSlot (slotSync), true);
            const bool synced = editBufferByte (50) != 0;
            setShown (controlAtSlot (slotTime), ! synced);
            setShown (controlAtSlot (slotSyncRate), synced);
        }
        else
        {
            setShown (controlAtSlot (slotSync), false);
            setShown (controlAtSlot (slotSyncRate), false);
            setShown (controlAtSlot (slotTime), true);
        }
    }

    // These controls draw their own captions, so they must repaint to show the labels just set in
    // the table.
    for (int slot : { slotSync, slotTime, slotDepth, slotFeedback })
        repaintIfThere (controlAtSlot (slot));
}

// Byte 69 nonzero shows entry 73 and hides 63, and zero does the reverse.
void GroupClass::swapLfoRate()
{
    // The clocked and the free LFO 1 rate share one rectangle.
    const bool clocked = editBufferByte (69) != 0;
    setShown (controlFor (63), ! clocked);
    setShown (controlFor (73), clocked);
}

// The envelope editor is checked first. Messages from the LCD or the VyROtherCont extras match no
// entry in `controls` and are dropped.
void GroupClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    if (envelopeEditor != nullptr && source == static_cast<juce::ChangeBroadcaster*> (envelopeEditor))
    {
        envelopeChanged();
        return;
    }

    for (auto* c : controls)
    {
        if (source != static_cast<juce::ChangeBroadcaster*> (c))
            continue;

        // A menu request is passed up to this section's listeners, and any other change runs the
        // section's reactions.
        if (c->changeCode == ControlMenuCode)
            sendChangeMessage();
        else
            parameterChanged (c->index);

        return;
    }
}

// A zoom request is passed up. A drag writes all four points back to their controls, each
// truncated and clamped to its table range; for example, attack 300.0 with maximum 127 becomes
// 127.
void GroupClass::envelopeChanged()
{
    switch (envelopeEditor->changeCode)
    {
        case EnvelZoomRequest:
            sendChangeMessage();
            break;

        case EnvelDragged:
        {
            const float values[4] = { envelopeEditor->attack, envelopeEditor->decay, envelopeEditor->sustain, envelopeEditor->release };
            const int* entries = adsrEntriesOf (section);

            for (int which = 0; which < 4; ++which)
            {
                if (auto* c = controlFor (entries[which]))
                {
                    const auto& table = processor->table;
                    const int maximum = (int) table.getMaximum (entries[which]);
                    c->value = juce::jlimit (table.minimum[(size_t) entries[which]], maximum, (int) values[which]);
                    c->setValue (c->value);
                }
            }
            break;
        }

        default: // pressed, released
            break;
    }
}

// Sections 13 and 18-20 never forward presses. The others forward a right click, or any press
// while scale is below minimumInputScale (0.6 by default).
void GroupClass::mouseDown (const juce::MouseEvent& e)
{
    if (section == 13 || section >= 18)
        return;

    if (e.mods.isRightButtonDown() || scale < minimumInputScale)
        sendChangeMessage();
}

// Nothing is drawn until placeSection enables painting, and sections 0 and 9 have no painter.
void GroupClass::paint (juce::Graphics& g)
{
    if (! paintingEnabled)
        return;

    switch (section)
    {
        case 1:  paintSection1 (g);  break;
        case 2:  paintSection2 (g);  break;
        case 3:  paintSection3 (g);  break;
        case 4:  paintSection4 (g);  break;
        case 5:  paintSection5 (g);  break;
        case 6:  paintSection6 (g);  break;
        case 7:  paintSection7 (g);  break;
        case 8:  paintSection8 (g);  break;
        case 10: paintSection10 (g); break;
        case 11: paintSection11 (g); break;
        case 12: paintSection12 (g); break;
        case 13: paintSection13 (g); break;
        case 14: paintSection14 (g); break;
        case 15: paintSection15 (g); break;
        case 16: paintSection16 (g); break;
        case 17: paintSection17 (g); break;
        case 18: paintSection18 (g); break;
        case 19: paintSection19 (g); break;
        case 20: paintSection20 (g); break;
        default: break;
    }
}
