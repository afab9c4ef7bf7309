#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// File choosers are described first and then handed to the current presenter, which shows
// them asynchronously and reports the chosen file (a default juce::File when cancelled). The
// framework presenter shows a native dialog; tests install one that records the request and
// answers with a path.
class FileChooserPresenter
{
public:
    struct Request
    {
        bool save = false;        // save mode: warns before replacing an existing file
        juce::String title;
        juce::String filters;     // patterns joined by ';' (blank means every file)
        juce::File startFile;     // where the dialog starts; none in open mode
    };

    virtual ~FileChooserPresenter() = default;

    virtual void present (const Request& request, std::function<void (const juce::File& chosen)> onDone) = 0;

    // The presenter in use: an installed one, else the framework one. Message thread only.
    static FileChooserPresenter& current();

    // Installs a presenter until the returned object goes; nested installs restore in order.
    class ScopedInstall
    {
    public:
        explicit ScopedInstall (FileChooserPresenter& presenter);
        ~ScopedInstall();

    private:
        FileChooserPresenter* previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedInstall)
    };
};

// Shows a chooser through the current presenter.
void showFileChooser (const FileChooserPresenter::Request& request, std::function<void (const juce::File& chosen)> onDone);
