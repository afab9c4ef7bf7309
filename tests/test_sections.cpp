// Panel sections: what each holds, the reactions to parameter changes (effects, LFO, envelope
// routing and editor), placement by scroll position, zoom requests and painting.
#include "test_controls_rig.h"
#include "panel/EnvelopeEditor.h"
#include "panel/GroupClass.h"
#include "panel/SectionPainting.h"
#include "panel/SkinArt.h"
#include "panel/VyrCont.h"

#include <atomic>
#include <thread>

using namespace paneltest;

namespace
{
// Sections are built over the rig's processor with the rig's road as cable listener, so messages a
// section sends can be taken from rig.road.
class Sections : public gui::GuiTest
{
protected:
    std::unique_ptr<GroupClass> build (int n)
    {
        auto s = std::make_unique<GroupClass> (&rig.processor, n);
        s->setCableListener (&rig.road);
        return s;
    }

    Rig rig;
};
}

TEST_F (Sections, EachHoldsTheControlsTheTableGivesIt)
{
    // The slot vector is sized before any section is built, so the slot each constructor records
    // for a control's index can be read back below.
    rig.processor.controlSlotOf.resize (256);
    const auto& table = rig.processor.table;

    for (int n = 0; n < GroupClass::sectionCount; ++n)
    {
        auto s = build (n);
        // expected lists, in rising order, each table index 0 to 230 whose section is n and whose
        // kind is not KindNone. Because built must equal it, controls fill their slots in index
        // order and each index maps back to its slot.
        std::vector<int> expected, built;

        for (int i = 0; i <= 230; ++i)
            if (table.section[(size_t) i] == n && table.controlKind[(size_t) i] != KindNone)
                expected.push_back (i);

        for (int slot = 0; slot < s->controlCount; ++slot)
        {
            built.push_back (s->controls[slot]->index);
            EXPECT_EQ (rig.processor.controlSlotOf[s->controls[slot]->index], slot);
        }

        EXPECT_EQ (built, expected) << "section " << n;
        // Each extra widget belongs to one section only: the LCD to 3, the volume knob to 5, an
        // envelope editor to 7 and 8, the play and record switches to 18, and the factory lamp to
        // 20.
        EXPECT_EQ (s->lcd != nullptr, n == 3);
        EXPECT_EQ (s->volumeKnob != nullptr, n == 5);
        EXPECT_EQ (s->envelopeEditor != nullptr, n == 7 || n == 8);
        EXPECT_EQ (s->playSwitch != nullptr && s->recordSwitch != nullptr, n == 18);
        EXPECT_EQ (s->factoryLamp != nullptr, n == 20);
    }

    // Section 13 holds 48 controls, while sections 0, 9, 18 and 19 hold none from the table.
    EXPECT_EQ (build (13)->controlCount, 48);

    for (int n : { 0, 9, 18, 19 })
        EXPECT_EQ (build (n)->controlCount, 0) << n;
}

namespace
{
// For each effect type, the labels expected on table entries 48, 47 and 49 after relabelling.
struct EffectCase { int type; const char* label48; const char* label47; const char* label49; };

const EffectCase effectCases[] = {
    { 0, "TIME", "DEPTH/MIX", "FBACK/MISC" },        { 1, "DELAY TIME", "MIX", "FEEDBACK" },
    { 2, "DELAY TIME", "MIX", "FEEDBACK" },          { 3, "TIME", "MIX", "FEEDBACK" },
    { 4, "TIME", "MIX", "FEEDBACK" },                { 5, "RATE", "DEPTH", "LPF CUTOFF" },
    { 6, "RATE", "DEPTH", "FEEDBACK" },              { 7, "RATE", "DEPTH", "FEEDBACK" },
    { 8, "FREQUENCY", "MIX", "RESONANCE" },          { 9, "GAIN", "LEVEL", "TONE" },
    { 10, "FREQUENCY", "MIX", "TRACK" },             { 11, "SPEED", "DRIVE", "MIC DISTAN" },
    { 12, "WOW FREQ", "WOW AMT", "TAPE DRIVE" },
};
}

TEST_F (Sections, EffectTypeRelabelsRangesAndVisibility)
{
    auto fx = build (10);
    auto& table = rig.processor.table;
    auto* time = fx->controlFor (48);
    auto* sync = fx->controlFor (50);
    auto* syncRate = fx->controlFor (51);

    // Each type is checked with the sync byte 50 both off and on. Labels and maxima must not
    // depend on it; only visibility does.
    for (const auto& c : effectCases)
    {
        for (int synced : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (c.type) + (synced ? " synced" : ""));
            rig.setByte (50, synced);
            rig.setByte (46, c.type);
            fx->parameterChanged (46);

            EXPECT_EQ (table.getLabel (48), c.label48);
            EXPECT_EQ (table.getLabel (47), c.label47);
            EXPECT_EQ (table.getLabel (49), c.label49);
            // Entry 47 ranges to 255 only for type 0 and to 127 for the other twelve types; entry
            // 49 ranges to 255 for all.
            EXPECT_EQ (table.getMaximum (47), c.type == 0 ? 255.0f : 127.0f);
            EXPECT_EQ (table.getMaximum (49), 255.0f);

            // Types 1 to 4 show the sync switch, and when synced the sync rate takes the place of
            // the time control. For example, type 2 synced shows entry 51 and hides 48.
            const bool delay = c.type >= 1 && c.type <= 4;
            EXPECT_EQ (sync->isVisible(), delay);
            EXPECT_EQ (syncRate->isVisible(), delay && synced);
            EXPECT_EQ (time->isVisible(), ! (delay && synced));
        }
    }

    // Above 12 nothing is rewritten or shown or hidden.
    rig.setByte (50, 1);
    // Type 2 synced is set first, so that the labels and visibility left standing under type 13
    // can be told apart from a reset.
    rig.setByte (46, 2);
    fx->parameterChanged (50);
    rig.setByte (46, 13);
    fx->parameterChanged (46);
    EXPECT_EQ (table.getLabel (48), "DELAY TIME");
    EXPECT_TRUE (syncRate->isVisible());
    EXPECT_FALSE (time->isVisible());

    // The effect controls draw their own captions, the others do not.
    for (auto* control : fx->controls)
        EXPECT_EQ (control->sectionDrawsLabel, control->index < 47 || control->index > 51) << control->index;
}

// A right-click on FX TYPE asks for a zoom; a later menu choice relabels (value-change code).
TEST_F (Sections, MenuChoiceAfterAZoomRequestRelabels)
{
    // The recorder stands in for popup menus so a test can pick an item by its text; Changes
    // counts what fx broadcasts.
    gui::MenuRecorder menus;
    auto fx = build (10);
    Changes zooms (*fx);
    auto* type = fx->controlFor (46);

    // A right-click on the type control counts as exactly one zoom request.
    gui::Mouse (*type).click (5, 5, gui::Mouse::right());
    EXPECT_EQ (zooms.take(), 1);

    gui::Mouse (*type).click (5, 5);
    // The left click opens the type menu. Choosing CHORUS is not a zoom request, yet entry 49 then
    // reads LPF CUTOFF, the label effectCases gives type 5.
    ASSERT_TRUE (menus.chooseText ("CHORUS"));
    EXPECT_EQ (zooms.take(), 0);
    EXPECT_EQ (rig.processor.table.getLabel (49), "LPF CUTOFF");
}

TEST_F (Sections, LfoRateSwapAndEnvelopeRouting)
{
    // In the LFO section, entries 63 and 73 are two rate controls shown one at a time, according
    // to byte 69.
    auto lfo = build (12);
    auto* free = lfo->controlFor (63);
    auto* clocked = lfo->controlFor (73);
    ASSERT_TRUE (free != nullptr && clocked != nullptr);

    // The click goes through the control itself. Pending messages are delivered before
    // refreshParameter, so the section reads the value the click stored.
    gui::Mouse (*lfo->controlFor (69)).click (30, 5);
    gui::deliverPendingMessages();
    lfo->refreshParameter (69);
    EXPECT_TRUE (clocked->isVisible());
    EXPECT_FALSE (free->isVisible());

    // With byte 69 back at 0, a full refresh swaps the two controls back.
    rig.setByte (69, 0);
    lfo->refreshAll();
    EXPECT_FALSE (clocked->isVisible());
    EXPECT_TRUE (free->isVisible());

    auto routing = build (6);
    auto* aux = routing->controlFor (100);
    // The auxiliary control stays on top of the others. Its visibility follows byte 107: hidden at
    // 0, shown at 1 and 2, and hidden again at 0.
    ASSERT_TRUE (aux != nullptr && aux->isAlwaysOnTop());

    for (auto [value, shown] : { std::pair { 0, false }, { 1, true }, { 2, true }, { 0, false } })
    {
        rig.setByte (107, value);
        routing->refreshParameter (107);
        EXPECT_EQ (aux->isVisible(), shown) << value;
    }

    // Presses on the routing button: the section reacts through the control's broadcast.
    rig.setByte (107, 0);
    // No refresh call follows this click. The section sees it only through the control's
    // broadcast, once pending messages are delivered.
    gui::Mouse (*routing->controlFor (107)).click (30, 150);
    gui::deliverPendingMessages();
    EXPECT_TRUE (aux->isVisible());
}

TEST_F (Sections, EnvelopeEditorDrivesTheAdsrControlsAndFollowsTheBuffer)
{
    auto env1 = build (7);
    auto* editor = env1->envelopeEditor;

    // Bytes 89, 92, 95 and 98 hold the four envelope values; the editor's sustain and release come
    // from 95 and 98.
    for (auto [index, value] : { std::pair { 89, 10 }, { 92, 20 }, { 95, 64 }, { 98, 40 } })
        rig.setByte (index, value);

    env1->refreshAll();
    EXPECT_EQ (editor->sustain, 64.0f);
    EXPECT_EQ (editor->release, 40.0f);

    // The press lands midway between editor points 2 and 3, at point 2's height. Dragging 15
    // pixels up raises the sustain from 64 to 74.
    const float level = editor->pointY[2];
    const int midX = (int) ((editor->pointX[2] + editor->pointX[3]) / 2);
    gui::Mouse mouse (*editor);
    mouse.press ((float) midX, level);
    mouse.drag ((float) midX, level - 15);
    // Calls made during the press and drag are discarded, so the check below sees only what the
    // delivered messages send.
    rig.road.take();
    gui::deliverPendingMessages();

    // All four values go out; the sustain control sends 74.
    EXPECT_EQ (rig.road.take(), (Calls { { 89, 10 }, { 92, 20 }, { 95, 74 }, { 98, 40 } }));
    EXPECT_EQ (rig.value (95), 74);

    // The buffer wins: a value arriving from elsewhere reloads the editor.
    rig.setByte (98, 77);
    // Refreshing only entry 98 reloads the editor's release from the buffer value 77.
    env1->refreshParameter (98);
    EXPECT_EQ (editor->release, 77.0f);

    auto env2 = build (8);
    rig.setByte (96, 5);
    // The second envelope section reads its sustain from byte 96.
    env2->refreshParameter (96);
    EXPECT_EQ (env2->envelopeEditor->sustain, 5.0f);
}

TEST_F (Sections, PlacementHidesSectionsLeftOfTheView)
{
    auto s = build (4);

    // The right edge is x + width. At -300 + 250 = -50 it lies left of the view, so the section is
    // hidden with painting off; at -200 the edge is at 50 and the section shows.
    s->placeSection (-300, 192, 250, 210);
    EXPECT_FALSE (s->isVisible());
    EXPECT_FALSE (s->paintingEnabled);

    s->placeSection (-200, 192, 250, 210);
    EXPECT_TRUE (s->isVisible());
    EXPECT_TRUE (s->paintingEnabled);
    // y is placed 24 below the given 192.
    EXPECT_EQ (s->getBounds(), juce::Rectangle<int> (-200, 216, 250, 210));

    // Scaling multiplies the given place and size but not the 24 offset: y is 192 * 0.5 + 24 =
    // 120, x is -200 * 0.5 = -100, and the size is 125 x 105.
    s->setScale (0.5f);
    EXPECT_EQ (s->getBounds(), juce::Rectangle<int> (-100, 120, 125, 105));
    EXPECT_EQ (s->controlFor (29)->getBounds(), juce::Rectangle<int> (5, 13, 40, 34));

    // The bottom strip keeps its unscaled width.
    auto bottom = build (20);
    // At 0.5 the bottom strip gets y 402 * 0.5 + 24 = 225 and height 80 * 0.5 = 40, but its width
    // stays 1300.
    bottom->setScale (0.5f);
    bottom->placeSection (0, 402, 1300, 80);
    EXPECT_EQ (bottom->getBounds(), juce::Rectangle<int> (0, 225, 1300, 40));
}

TEST_F (Sections, BackgroundClicksAreZoomRequestsExceptOnFixedSections)
{
    // Of these sections only 4 turns a background click into a zoom request.
    for (auto [n, zooms] : { std::pair { 4, 1 }, { 13, 0 }, { 18, 0 }, { 20, 0 } })
    {
        auto s = build (n);
        Changes changes (*s);
        gui::Mouse (*s).click (1, 1, gui::Mouse::right());
        EXPECT_EQ (changes.take(), zooms) << n;

        // A left click at full scale is nothing; below 0.6 it is a zoom request.
        gui::Mouse (*s).click (1, 1);
        EXPECT_EQ (changes.take(), 0) << n;
        // At 0.5 the left click counts exactly like the right-click above: one request for section
        // 4 and none for the fixed sections.
        s->setScale (0.5f);
        gui::Mouse (*s).click (1, 1);
        EXPECT_EQ (changes.take(), zooms) << n;
    }

    // A control's zoom request passes through its section; the volume knob's does not.
    auto out = build (5);
    // Zoom requests from section 5's controls are counted on the section itself, after pending
    // messages are delivered.
    Changes changes (*out);
    gui::Mouse (*out->controlFor (44)).click (5, 5, gui::Mouse::right());
    gui::deliverPendingMessages();
    EXPECT_EQ (changes.take(), 1);
    gui::Mouse (*out->volumeKnob).click (5, 5, gui::Mouse::right());
    gui::deliverPendingMessages();
    EXPECT_EQ (changes.take(), 0);
}

TEST_F (Sections, PaintingFollowsTheTableAndTheArt)
{
    // Entry 22 has an empty label; entry 21's caption is drawn from the table at each paint.
    auto bottom = build (20);
    // Only entry 21's label changes between the two paints, so any differing pixel shows that the
    // caption is read from the table at paint time.
    bottom->placeSection (0, 402, 1200, 80);
    const auto before = gui::paintToImage (*bottom);
    rig.processor.table.setLabel (21, "BEND UP");
    bottom->repaint();
    const auto after = gui::paintToImage (*bottom);

    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 0);

    // The art is drawn at 0.8 of its size times the scale: the oscillator panel 503 x 216 at 1.
    const auto oscillators = SkinArt::load ("panel_oscillators_png");
    EXPECT_EQ (SectionPainting::drawnSize (oscillators, 1.0f), juce::Rectangle<int> (0, 0, 503, 216));

    // Sections 0 and 9 have no painter; a hidden (not placed) section paints nothing.
    for (int n : { 0, 9, 4 })
    {
        // Bounds are set directly rather than through placeSection. Sections 0 and 9 keep painting
        // enabled, so their blank result comes from having no painter; section 4 is checked with
        // painting switched off.
        auto s = build (n);
        s->setBounds (0, 0, 50, 50);
        s->paintingEnabled = n != 4;
        EXPECT_EQ (gui::countInk (gui::paintWith (50, 50, [&] (juce::Graphics& g) { s->paint (g); })), 0) << n;
    }

    auto modulation = build (13);
    modulation->placeSection (0, 0, 1064, 402);
    const auto mod = gui::paintToImage (*modulation);
    EXPECT_EQ (mod.getWidth(), 1064);
    // Section 13, placed at its full width of 1064, must have strongly red pixels in the 134 by 30
    // strip starting at (0, 4).
    EXPECT_GT (gui::countInk (mod, { 0, 4, 134, 30 }, [] (juce::Colour c) { return c.getRed() > 200; }), 0);
}

// The audio thread reads the maxima, a host's thread the labels, while the section rewrites them.
namespace
{
// Derives from Sections unchanged, giving the threaded test its own fixture name.
class SectionsThreads : public Sections {};
}

TEST_F (SectionsThreads, RelabellingIsSafeAgainstOtherThreads)
{
    auto fx = build (10);
    auto& table = rig.processor.table;
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };

    // The reader loops until stopped. Each pass must see entry 47's maximum at one of the two
    // values relabelling uses, and a non-empty label text.
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const float maximum = table.getMaximum (47);
            const auto label = table.getLabel (47) + table.getLabel (48) + table.getLabel (49);
            EXPECT_TRUE (maximum == 127.0f || maximum == 255.0f);
            EXPECT_TRUE (label.isNotEmpty());
            reads.fetch_add (1);
        }
    });

    // 2000 relabels, with i % 13 cycling through types 0 to 12, each one rewriting labels and
    // maxima while the reader runs.
    for (int i = 0; i < 2000; ++i)
    {
        rig.setByte (46, i % 13);
        fx->relabelEffects();
    }

    // Waits for at least one completed read before stopping, so the reader's checks run at least
    // once even if the loop above finished first.
    while (reads.load() == 0)
        std::this_thread::yield();

    stop = true;
    reader.join();
}
