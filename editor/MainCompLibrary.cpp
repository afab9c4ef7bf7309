// The main window's side of the library window: opening it, the preset list following the
// current program, and the Up/Down keys of the page shown.
#include "MainComp.h"
#include "core/PluginProcessor.h"
#include "librarian/LibClass.h"
#include "librarian/Lib_Manager_Win.h"
#include "librarian/Plugin_Bank.h"
#include "panel/KeyPlayClass.h"
#include "panel/WinMovCan.h"
#include "platform/DisplayArea.h"

void MainComp::showLibraryWindow()
{
    if (isTransferRunning())
        return;

    if (libraryWindow == nullptr)
    {
        libraryWindow = std::make_unique<Lib_Manager_Win> (processor);
        auto& content = *libraryWindow->content;
        content.getTitleStrip()->addListener (this);
        content.getKeyPlayer()->addListener (this);
        content.setSize (1000, 620);
        // The window follows its content's size; only its place is set here.
        libraryWindow->setBounds (DisplayArea::usableAreaAt ({}).withSizeKeepingCentre (libraryWindow->getWidth(), libraryWindow->getHeight()));
    }

    libraryWindow->setAlwaysOnTop (false);
    libraryWindow->setVisible (true);
    libraryWindow->toFront (true);

    auto& content = *libraryWindow->content;

    if (content.isPresetBankPageVisible())
    {
        content.showPresetBankTab();
        content.getPresetBankPage()->showSetCurrentDialog();
    }
}

void MainComp::showCurrentPresetInLibrary()
{
    // A hidden preset page follows too, so it shows the right row when its tab comes back.
    auto* page = libraryWindow != nullptr ? libraryWindow->content->getPresetBankPage() : nullptr;

    if (page == nullptr)
        return;

    if (device.currentPreset.load() < 0)
        device.currentPreset = 0;

    page->list->showRow (processor->getCurrentProgram());
}

void MainComp::stepLibraryList (int step)
{
    if (libraryWindow == nullptr || ! libraryWindow->isVisible())
        return;

    auto& content = *libraryWindow->content;

    // The keys step the list the user sees: a hidden library list would load its record over
    // the current preset.
    if (content.isPresetBankPageVisible())
    {
        if (auto* page = content.getPresetBankPage())
            page->list->selectRow (juce::jmax (0, page->list->getSelectedRow() + step));
    }
    else if (auto* page = content.getLibraryPage())
    {
        page->list->selectRecord (page->list->store.selectedRow + step);
    }
}
