#pragma once

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// Texts for values, banks, notes and categories. Every function is pure and accepts
// any int: values a list does not name give "*/*" (or the empty text where noted).

// The text of a value under a ParameterTable display type.
juce::String formatParameterValue (int displayType, int value);

// One function per list type, same texts and fallback as formatParameterValue.
juce::String arpModeName (int value);           // 2
juce::String clockDivideName (int value);       // 5
juce::String modDestinationName (int value);    // 7
juce::String glideTypeName (int value);         // 9
juce::String clockedRateName (int value);       // 10
juce::String lfoShapeName (int value);          // 11, empty text for unnamed values
juce::String bendRangeDownText (int value);     // 16
juce::String modSourceName (int value);         // 17
juce::String keyModeName (int value);           // 19
juce::String bendRangeUpText (int value);       // 161
juce::String fxTypeName (int value);            // 400

// "C0" for note 0, "C5" for 60, "G10" for 127; "*/*" outside 0-127.
juce::String noteName (int note);

// The 26 program categories of record byte 215.
juce::String categoryName (int category);

// Banks 0-15 are user banks, 16-31 factory banks, numbered 1-9 then A-G.
// Short form "U-A"; long form "USER A" (upper case) or "User A". Empty for others.
juce::String formatBankName (int bank, bool longForm, bool upperCase);
juce::String formatBankShortName (int bank);

// "05 Basic Program": the 0-based program number in two digits, a blank, the name.
// The device link looks the name up in its bank and passes it in (an empty name for
// a bank it does not have).
juce::String formatProgramEntryText (int programNumber, const juce::String& programName);

// The colours of every popup menu; the caller owns the object and keeps it alive
// while its menu is open.
std::unique_ptr<juce::LookAndFeel_V2> makePopupMenuLookAndFeel();
