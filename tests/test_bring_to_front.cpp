#include "panel/BringToFront.h"

#include <gtest/gtest.h>

// The flag alone does not move a component that had it already: it would stay behind a sibling
// flagged after it.
TEST (ComponentOrder, BringToFrontPassesSiblingsFlaggedLaterAndStaysAboveUnflaggedOnes)
{
    juce::Component parent, first, second, plain;
    parent.addAndMakeVisible (first);
    parent.addAndMakeVisible (second);
    first.setAlwaysOnTop (true);
    second.setAlwaysOnTop (true);
    ASSERT_EQ (parent.getIndexOfChildComponent (&second), 1);

    bringToFront (first);
    EXPECT_EQ (parent.getIndexOfChildComponent (&first), 1);
    EXPECT_TRUE (first.isAlwaysOnTop());

    parent.addAndMakeVisible (plain);
    plain.toFront (false);
    EXPECT_EQ (parent.getIndexOfChildComponent (&first), 2);
}
