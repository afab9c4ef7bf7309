#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

// Lets an owner let go of a widget from inside that widget's own callback (or its child's):
// the widget is hidden and taken out of its parent at once and deleted on the next turn of the
// message loop. The owner holds one of these; widgets still waiting go with it, and the posted
// call does nothing once it has gone.
class DeferredDelete
{
public:
    DeferredDelete() = default;
    ~DeferredDelete() = default;

    template <typename ComponentType>
    void retire (std::unique_ptr<ComponentType> component)
    {
        if (component == nullptr)
            return;

        if (component->isCurrentlyModal (false))
            component->exitModalState (0);

        component->setVisible (false);

        if (auto* parent = component->getParentComponent())
            parent->removeChildComponent (component.get());

        waiting.push_back (std::unique_ptr<juce::Component> (component.release()));

        if (! posted)
        {
            posted = true;
            juce::MessageManager::callAsync ([guard = juce::WeakReference<DeferredDelete> (this)]
            {
                if (auto* self = guard.get())
                    self->deleteWaiting();
            });
        }
    }

    int waitingCount() const noexcept { return (int) waiting.size(); }

    void deleteWaiting()
    {
        posted = false;
        auto gone = std::move (waiting);
        waiting.clear();
    }

private:
    std::vector<std::unique_ptr<juce::Component>> waiting;
    bool posted = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DeferredDelete)
    JUCE_DECLARE_NON_COPYABLE (DeferredDelete)
};
