/*
 * Runs the find-program overlay. startNameSearch shows the read-only search field, takes the
 * keyboard focus and builds a sorted list of all 512 program names, each followed by its
 * zero-padded number. Alt-typed characters grow the search text, and searchByName keeps the
 * entries that start with it. The arrows move selectedRow through those matches while the number
 * field holds the chosen number, which Right and Return select on the device. Banks are read under
 * the device lock, and every close path only sends the change message.
 */
#include "ContainerClass.h"

#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"
#include "panel/BringToFront.h"
#include "panel/KeyPlayClass.h"
#include "platform/Fonts.h"

namespace
{
// Settings byte that, when 1, turns shifted keys into played notes instead of search input.
constexpr int playNotesByte = 220;
constexpr int categoryByte = 215;

const juce::Colour fieldText { 0xffe9e5e1 };

void configureField (juce::TextEditor& field)
{
    field.setFont (MorvikFonts::arial (24.0f));
    field.setColour (juce::TextEditor::textColourId, fieldText);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00e9e5e1));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffe5e5e3));
    field.setColour (juce::TextEditor::highlightColourId, fieldText);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    field.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    field.setMultiLine (false, false);
    field.setReturnKeyStartsNewLine (false);
    field.setScrollbarsShown (false);
    field.setPopupMenuEnabled (false);
    field.setText ({}, false);

    // The box keeps the keys: a field with the focus would eat the arrows.
    field.setWantsKeyboardFocus (false);
    field.setMouseClickGrabsKeyboardFocus (false);
}

// Where a platform reports the shifted character itself as the key code (X11 does), it is
// turned back into its key with Shift, so that one table serves; letters become capitals.
void normaliseKey (int& code, bool& shift)
{
    // Lower-case letters become capitals, matching the key codes that keyCodeToText expects.
    if (code >= 'a' && code <= 'z')
    {
        code -= 32;
        return;
    }

    static const char shifted[] = ")!@#$%^&*(~<>?{}|:\"";
    static const char base[]    = "0123456789`,./[]\\;'";

    // '*' stays: it is a key of its own with the same character either way.
    for (int i = 0; shifted[i] != 0; ++i)
    {
        // Each shifted character maps to the base character at the same index: '!' becomes '1'
        // with Shift set, which keyCodeToText turns back into '!'.
        if (code == (int) (unsigned char) shifted[i] && shifted[i] != '*')
        {
            code = (int) (unsigned char) base[i];
            shift = true;
            return;
        }
    }
}
}

ContainerClass::ContainerClass (MorvikAudioProcessor* p)
    : processor (p)
{
    numberField = std::make_unique<juce::TextEditor> ("keynum");
    searchField = std::make_unique<juce::TextEditor> ("search");

    for (auto* field : { numberField.get(), searchField.get() })
    {
        configureField (*field);
        addAndMakeVisible (*field);
    }

    // At most three digits, enough for program numbers 0 to 511.
    numberField->setInputRestrictions (3, "0123456789");
}

ContainerClass::~ContainerClass() = default;

MidiCntrState& ContainerClass::device() const
{
    // Dereferences the processor unchecked, so every path that reaches the device needs a non-null
    // processor.
    return processor->device;
}

void ContainerClass::showOver (int width, int height)
{
    setBounds (0, 0, width, height);
    bringToFront (*this);
    setVisible (true);
}

void ContainerClass::startNameSearch()
{
    // The number field stays hidden yet still carries the chosen number; both fields are read-only
    // because keyPressed alone edits the text.
    numberField->setVisible (false);
    numberField->setReadOnly (true);
    numberField->setCaretVisible (false);

    searchField->setVisible (true);
    searchField->setReadOnly (true);
    searchField->setCaretVisible (true);
    searchField->setCaretPosition (0);

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    buildProgramList();
}

//==============================================================================
juce::String ContainerClass::formatSlotLabel (int n)
{
    // Bank n / 16 and slot n % 16 + 1: program 37 is slot 6 of bank 2.
    return formatBankShortName (n / 16) + ": " + juce::String (n % 16 + 1);
}

juce::String ContainerClass::nameOfEntry (const juce::String& entry)
{
    // Drops the four-digit number that buildProgramList appends.
    return entry.dropLastCharacters (4);
}

int ContainerClass::numberOfEntry (const juce::String& entry)
{
    // Three digits suffice because the padded number never exceeds 511, so its first digit is
    // always 0: 'Pad0037' gives 37.
    return entry.getLastCharacters (3).getIntValue();
}

void ContainerClass::buildProgramList()
{
    auto& link = device();
    programList.clearQuick();
    programList.ensureStorageAllocated (programCount);

    for (int n = 0; n < programCount; ++n)
    {
        juce::String name;

        {
            // The lock is taken once per program, so the MIDI thread is held off for only one name
            // at a time.
            const juce::ScopedLock sl (link.deviceLock);

            if (auto* bank = link.getBank (n / 16))
                name = bank->getProgramName (n % 16);
        }

        // Trailing spaces are trimmed before the number is added, so the entry can be split by
        // length: program 37 named 'Pad ' becomes 'Pad0037'.
        programList.add (name.trimEnd() + juce::String (n).paddedLeft ('0', 4));
    }

    programList.sort (true); // compares upper-case forms
}

void ContainerClass::searchByName (const juce::String& text)
{
    // Every search starts again at the first match; matches keep the sorted order of programList.
    selectedRow = 0;
    resultList.clearQuick();

    if (text.isNotEmpty())
        for (auto& entry : programList)
            if (entry.startsWithIgnoreCase (text))
                resultList.add (entry);

    if (resultList.isEmpty())
    {
        // With no match the search text is cleared entirely, so one unmatched letter discards all
        // that was typed. The number field is emptied too, so Return and Right then select
        // nothing.
        searchText.clear();
        numberField->setText ({}, false);
    }
    else
    {
        // The text is cut again from the first match, so the shown case follows the program name:
        // typing 'pa' shows 'Pa' for 'Pad'.
        searchText = resultList[0].substring (0, text.length());
        numberField->setText (resultList[0].getLastCharacters (3), false);
    }

    showSearchText();
}

void ContainerClass::moveSelection (int step)
{
    const int row = selectedRow + step;

    // Fewer than two matches, or a step up from row 0, leaves the row at 0 without changing what
    // is shown.
    if (resultList.size() < 2 || row < 0)
    {
        selectedRow = 0;
        return;
    }

    // A step past the last match stays on the last row, again without redrawing.
    if (row >= resultList.size())
    {
        selectedRow = resultList.size() - 1;
        return;
    }

    selectedRow = row;
    showChoice (resultList[row]);
}

void ContainerClass::showChoice (const juce::String& entry)
{
    searchText = nameOfEntry (entry);
    // An arrow step shows the whole name, not just the typed prefix, so the next Alt key extends
    // the full name.
    numberField->setText (entry.getLastCharacters (3), false);
    showSearchText();
}

void ContainerClass::showSearchText()
{
    searchField->setText (searchText, false);
    searchField->moveCaretToEnd();
    repaint (listArea());
}

juce::Rectangle<int> ContainerClass::listArea() const
{
    return { numberField->getX() - 5, 0, searchField->getWidth() + 400, getHeight() };
}

void ContainerClass::selectProgramNumber (int n)
{
    if (! juce::isPositiveAndBelow (n, programCount))
        return;

    device().selectProgram (n / 16, n % 16, true, true);
}

bool ContainerClass::selectShownProgram()
{
    // The number field holds the chosen program; empty after a search without a match. (A
    // program with a blank name reached by the arrows leaves the search text empty, but is
    // still the one shown as chosen.)
    const auto number = numberField->getText();

    if (number.isEmpty())
        return false;

    selectProgramNumber (number.getIntValue());
    return true;
}

void ContainerClass::requestClose()
{
    sendChangeMessage();
}

//==============================================================================
juce::String ContainerClass::keyCodeToText (int k, bool shift)
{
    auto one = [] (char c) { return juce::String::charToString ((juce::juce_wchar) (unsigned char) c); };

    // Capitals from normaliseKey come back in lower case; the search ignores case anyway.
    if (k >= 'A' && k <= 'Z')
        return one ((char) (k + 32));

    if (k >= '0' && k <= '9')
        return one (shift ? ")!@#$%^&*("[k - '0'] : (char) k);

    const int pad[] = { juce::KeyPress::numberPad0, juce::KeyPress::numberPad1, juce::KeyPress::numberPad2,
                        juce::KeyPress::numberPad3, juce::KeyPress::numberPad4, juce::KeyPress::numberPad5,
                        juce::KeyPress::numberPad6, juce::KeyPress::numberPad7, juce::KeyPress::numberPad8,
                        juce::KeyPress::numberPad9 };

    for (int i = 0; i < 10; ++i)
        if (k == pad[i])
            return one ((char) ('0' + i));

    switch (k)
    {
        case '`':  return one (shift ? '~' : '`');
        case ',':  return one (shift ? '<' : ',');
        case '.':  return one (shift ? '>' : '.');
        case '/':  return one (shift ? '?' : '/');
        case '[':  return one (shift ? '{' : '[');
        case ']':  return one (shift ? '}' : ']');
        case '\\': return shift ? one ('|') : juce::String();
        case '*':  return one ('*');
        case '-':  return one ('-');
        case '+':  return one ('+');
        case '=':  return one (shift ? '+' : '=');
        case ';':  return one (shift ? ':' : ';');
        case '\'': return one (shift ? '"' : '\'');
        default:   return {};
    }
}

bool ContainerClass::keyPressed (const juce::KeyPress& key)
{
    using KP = juce::KeyPress;

    int k = key.getKeyCode();
    const auto mods = key.getModifiers();
    bool shift = mods.isShiftDown();
    normaliseKey (k, shift);
    const auto typed = keyCodeToText (k, shift);

    if (k == KP::escapeKey)
    {
        requestClose();
        return true;
    }

    if (k == KP::returnKey)
    {
        // Return closes only when a program was selected; with no match the box stays open.
        if (selectShownProgram())
            requestClose();
        return true;
    }

    if (k == KP::rightKey)
    {
        // Right selects the shown program but keeps the box open for further browsing.
        selectShownProgram();
        return true;
    }

    if (k == KP::upKey || k == KP::downKey)
    {
        moveSelection (k == KP::upKey ? -1 : 1);
        return true;
    }

    if (k == KP::backspaceKey || k == KP::deleteKey)
    {
        // Removes one character and searches again, so the matches and the number follow the
        // shorter text.
        searchByName (searchText.dropLastCharacters (1));
        return true;
    }

    if (k == KP::tabKey || k == KP::leftKey)
        return true;

    if (k == KP::insertKey)
        return false;

    // This is checked before Alt, so while note playing is on, a shifted key plays a note even
    // with Alt down. k + 32 is the lower-case form of a normalised letter.
    if (shift && device().getSettingsByte (playNotesByte) == 1)
        return ComputerKeys::playComputerKey (device(), k + 32);

    if (mods.isAltDown())
    {
        searchByName (searchText + typed);
        return true;
    }

    // Unmodified keys are passed on, since only Alt + key types into the search.
    return false;
}

bool ContainerClass::keyStateChanged (bool)
{
    return ComputerKeys::releaseComputerKeyNotes (device());
}

void ContainerClass::mouseDown (const juce::MouseEvent&)
{
    requestClose();
}

void ContainerClass::mouseDoubleClick (const juce::MouseEvent&)
{
    requestClose();
}

//==============================================================================
void ContainerClass::resized()
{
    // Centres a field 320 wide and 32 high: for 1024 by 768, a is 352 and b is 368, which puts the
    // number field at x 331 and the search field at x 412, 60 pixels right of centre.
    const int a = (getWidth() - 320) / 2;
    const int b = (getHeight() - 32) / 2;

    numberField->setBounds (a - 21, b, 50, 32);
    searchField->setBounds (a + 60, b, 320, 32);
}

void ContainerClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    g.setFont (MorvikFonts::arial (18.0f));
    g.setColour (juce::Colour (0xccffffff));
    g.drawText ("Find Program by name: ", numberField->getX() - 320, numberField->getY(), 300, 30,
                juce::Justification::centredRight, true);

    paintResultList (g);

    static const char* const help[] = { "To search: Use Alt + letter keys.",
                                        "To navigate: Use Arrow-up and Arrow-down key.",
                                        "Select programs: > Arrow-right key.",
                                        "Close: Esc key.",
                                        "Select and close: Enter key." };
    g.setFont (MorvikFonts::arial (14.0f));
    g.setColour (juce::Colour (0xddffffff));

    for (int i = 0; i < 5; ++i)
        g.drawText (help[i], 20, 20 + 20 * i, 300, 20, juce::Justification::centredLeft, true);
}

void ContainerClass::paintResultList (juce::Graphics& g)
{
    const auto field = searchField->getBounds();
    g.setColour (juce::Colour (0x99000000));
    // A dark band behind the search field marks the selected row, which is always drawn at the
    // field's own y.
    g.fillRect (field);

    const int rowHeight = field.getHeight() + 2;
    const int x0 = field.getX() + 4;
    const int h = getHeight();
    const auto left = juce::Justification::centredLeft;
    auto& link = device();

    // Row i sits (i - selectedRow) rows above or below the selected row at the field.
    auto rowY = [&] (int i) { return field.getY() + (i - selectedRow) * rowHeight; };
    auto drawn = [&] (int y) { return y > 36 && y < h - 36; };

    // Only the rows inside the box: at most a screenful of the 512.
    const int first = juce::jmax (0, selectedRow - (field.getY() - 36) / rowHeight - 1);
    // For a 768-high box with the field at y 368 and rows of 34, this spans selectedRow - 10 to
    // selectedRow + 12, a little wider than the visible rows, which drawn then trims.
    const int last = juce::jmin (resultList.size(), selectedRow + (h - field.getY()) / rowHeight + 1);

    for (int i = first; i < last; ++i)
    {
        const int y = rowY (i);

        if (! drawn (y))
            continue;

        const auto& entry = resultList[i];
        g.setFont (MorvikFonts::arial (24.0f));
        g.setColour (juce::Colour (0x66ffffff));
        g.drawText (nameOfEntry (entry), x0, y, 300, rowHeight, left, true);

        const bool selected = i == selectedRow;
        g.setFont (MorvikFonts::arial (24.0f, selected ? juce::Font::bold : juce::Font::plain));
        g.setColour (juce::Colour (selected ? 0xffffffff : 0x66ffffff));
        // The slot label goes in the 80 pixels left of the name, bold and bright only for the
        // selected row.
        g.drawText (formatSlotLabel (numberOfEntry (entry)), x0 - 80, y, 80, rowHeight, left, true);
    }

    g.setFont (MorvikFonts::arial (20.0f));
    g.setColour (juce::Colour (0x55ffffff));

    // Categories are drawn in a second pass so that the font and colour are set once for all rows.
    for (int i = first; i < last; ++i)
    {
        const int y = rowY (i);

        if (! drawn (y))
            continue;

        const int n = numberOfEntry (resultList[i]);
        int category = 0;

        {
            const juce::ScopedLock sl (link.deviceLock);

            if (auto* bank = link.getBank (n / 16))
                category = bank->getCategory (n % 16);
        }

        g.drawText (categoryName (category), x0 + 310, y, 300, rowHeight, left, true);
    }
}

void ContainerClass::paintOverChildren (juce::Graphics& g)
{
    // The caret after the typed part: the framework shows none in a read-only field, nor in
    // one without the focus, and the box keeps the focus.
    if (! searchField->isVisible())
        return;

    // The caret rectangle is in the field's coordinates, so adding the field's position moves it
    // into the box's coordinates.
    const auto caret = searchField->getCaretRectangleForCharIndex (searchText.length()) + searchField->getPosition();
    g.setColour (juce::Colour (0xffe5e5e3));
    g.fillRect (caret.withWidth (2));
}
