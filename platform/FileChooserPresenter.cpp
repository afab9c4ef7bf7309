/*
 * Keeps the presenter in use: a test-installed one through a global pointer, else a static
 * framework presenter that opens native dialogs. The framework presenter keeps each chooser in
 * live until its callback runs, then takes it out and lets a queued message own it, so the chooser
 * is destroyed only after its callback has returned.
 */
#include "FileChooserPresenter.h"
#include <memory>
#include <vector>

namespace
{
struct FrameworkPresenter final : FileChooserPresenter
{
    void present (const Request& request, std::function<void (const juce::File&)> onDone) override
    {
        auto flags = juce::FileBrowserComponent::canSelectFiles
                   | (request.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                   : juce::FileBrowserComponent::openMode);

        // The last argument asks for the system's native dialog.
        auto chooser = std::make_unique<juce::FileChooser> (request.title, request.startFile, request.filters, true);
        auto* raw = chooser.get();
        live.push_back (std::move (chooser));

        // The chooser must outlive its own callback, so it is released on the next message turn.
        raw->launchAsync (flags, [this, raw, onDone = std::move (onDone)] (const juce::FileChooser& fc)
        {
            const auto chosen = fc.getResult();

            for (auto it = live.begin(); it != live.end(); ++it)
            {
                if (it->get() == raw)
                {
                    // Moving it into a shared pointer held by the queued lambda defers destruction
                    // until that message runs, after this callback has finished.
                    std::shared_ptr<juce::FileChooser> finished (std::move (*it));
                    live.erase (it);
                    juce::MessageManager::callAsync ([finished] {});
                    break;
                }
            }

            // A cancelled dialog passes a default juce::File.
            if (onDone)
                onDone (chosen);
        });
    }

    std::vector<std::unique_ptr<juce::FileChooser>> live;
};

// Null means the framework presenter is in use.
FileChooserPresenter* installed = nullptr;
}

FileChooserPresenter& FileChooserPresenter::current()
{
    static FrameworkPresenter framework;
    return installed != nullptr ? *installed : framework;
}

// Saves the current pointer and restores it on destruction, so installs must end in reverse order.
FileChooserPresenter::ScopedInstall::ScopedInstall (FileChooserPresenter& presenter) : previous (installed)
{
    installed = &presenter;
}

FileChooserPresenter::ScopedInstall::~ScopedInstall()
{
    installed = previous;
}

void showFileChooser (const FileChooserPresenter::Request& request, std::function<void (const juce::File&)> onDone)
{
    FileChooserPresenter::current().present (request, std::move (onDone));
}
