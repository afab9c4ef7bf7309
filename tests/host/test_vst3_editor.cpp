// The editor through the VST3 interfaces, headless: a second edit controller is connected to
// the hosted component, asked for its view (which builds the plug-in's editor), measured and
// released. No window is attached, so no display is needed.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace
{
juce::File bundleLibrary (const char* name)
{
    return juce::File (MORVIK_VST3_DIR).getChildFile (juce::String (name) + ".vst3")
               .getChildFile ("Contents/x86_64-linux").getChildFile (juce::String (name) + ".so");
}

template <typename Interface>
Interface* query (Steinberg::FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == Steinberg::kResultOk
               ? static_cast<Interface*> (result) : nullptr;
}

// Waits for the plug-in's own message thread to have delivered the zoom broadcast.
Steinberg::ViewRect settledSize (Steinberg::IPlugView& view, int expectedHeight)
{
    Steinberg::ViewRect r {};

    for (int i = 0; i < 300; ++i)
    {
        view.getSize (&r);

        if (r.getHeight() == expectedHeight)
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return r;
}

class HostedEditor : public ::testing::TestWithParam<const char*> {};
}

TEST_P (HostedEditor, CreatedHeadlessAtTheExpectedSizeAndDestroyedCleanly)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto library = bundleLibrary (GetParam());
    format.findAllTypesForFile (found, library.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName());
    ASSERT_EQ (found.size(), 1);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_TRUE (instance != nullptr) << error;

    auto* component = static_cast<Steinberg::Vst::IComponent*> (instance->getPlatformSpecificData());
    ASSERT_NE (component, nullptr);

    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (dlsym (handle, "GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::TUID controllerId;
    ASSERT_EQ (component->getControllerClassId (controllerId), Steinberg::kResultOk);

    void* created = nullptr;
    ASSERT_EQ (factory->createInstance (controllerId, Steinberg::Vst::IEditController::iid, &created), Steinberg::kResultOk);
    auto* controller = static_cast<Steinberg::Vst::IEditController*> (created);
    ASSERT_EQ (controller->initialize (nullptr), Steinberg::kResultOk);

    auto* controllerPoint = query<Steinberg::Vst::IConnectionPoint> (controller);
    auto* componentPoint = query<Steinberg::Vst::IConnectionPoint> (component);
    ASSERT_TRUE (controllerPoint != nullptr && componentPoint != nullptr);
    ASSERT_EQ (controllerPoint->connect (componentPoint), Steinberg::kResultTrue);

    // A fresh settings folder: the stored size is unset, so the shell opens at the display's
    // start size (1000 x 712 without a display) and then takes the panel's height at scale 1
    // (540) plus the 20 pixels below it. The first view runs the splash; both are destroyed
    // with whatever they have open.
    for (int round = 0; round < 2; ++round)
    {
        auto* view = controller->createView (Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr) << "round " << round; // a second view exists only if the first editor is gone

        const auto r = settledSize (*view, 560);
        EXPECT_EQ (r.getWidth(), 1000);
        EXPECT_EQ (r.getHeight(), 560);
        // The host may resize the width, 454 to 2760 at the panel's height, and the content follows.
        EXPECT_EQ (view->canResize(), Steinberg::kResultTrue);

        for (auto [asked, width] : { std::pair { 3000, 2760 }, { 300, 454 }, { 1600, 1600 } })
        {
            Steinberg::ViewRect check (0, 0, asked, 900);
            ASSERT_EQ (view->checkSizeConstraint (&check), Steinberg::kResultTrue);
            EXPECT_EQ (check.getWidth(), width) << asked;
            EXPECT_EQ (check.getHeight(), 560) << asked;
        }

        if (round == 0) // the width would be kept for the next view
        {
            view->release();
            continue;
        }

        Steinberg::ViewRect wide (0, 0, 1600, 560);
        EXPECT_EQ (view->onSize (&wide), Steinberg::kResultTrue);
        std::this_thread::sleep_for (std::chrono::milliseconds (100)); // what the content posts meanwhile
        const auto resized = settledSize (*view, 560);
        EXPECT_EQ (resized.getWidth(), 1600);
        EXPECT_EQ (resized.getHeight(), 560);

        // The width is kept in the shared settings: the other bundle opens at 1000 again.
        Steinberg::ViewRect back (0, 0, 1000, 560);
        view->onSize (&back);

        view->release();
    }

    controllerPoint->disconnect (componentPoint);
    controllerPoint->release();
    componentPoint->release();
    controller->terminate();
    controller->release();
    factory->release();

    instance.reset();
    dlclose (handle);
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedEditor, ::testing::Values ("Morvik Instrument", "Morvik Control"),
                          [] (const auto& p) { return juce::String (p.param).removeCharacters (" ").toStdString(); });
