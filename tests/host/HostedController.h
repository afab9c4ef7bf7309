/*
 * Opens one built VST3 bundle in two ways. The framework's hosting makes a plug-in instance and
 * its component, and a separate dlopen of the bundle's shared object reaches the plug-in factory,
 * from which further edit controllers are made. open must run first: it fills the factory, makes
 * one initialised controller and connects it to the component, setting a flag after each step. The
 * destructor reads those flags to undo only what was done, in reverse order, and unloads the
 * library last.
 */
#pragma once

// One bundle hosted the way a host does it: the framework's VST3 hosting makes the component,
// and a second edit controller from the bundle's own factory is connected to it, so the test
// can ask that controller for views.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>

namespace hostedtest
{
// Builds the path of the shared object inside a bundle. For "X" it is
// MORVIK_VST3_DIR/X.vst3/Contents/x86_64-linux/X.so, the Linux x86_64 layout only.
inline juce::File bundleLibrary (const char* name)
{
    return juce::File (MORVIK_VST3_DIR).getChildFile (juce::String (name) + ".vst3")
               .getChildFile ("Contents/x86_64-linux").getChildFile (juce::String (name) + ".so");
}

// Gives the interface only when the object is non-null and queryInterface succeeds, and null
// otherwise. A returned pointer carries the reference queryInterface added, so the caller releases
// it.
template <typename Interface>
Interface* query (Steinberg::FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == Steinberg::kResultOk
               ? static_cast<Interface*> (result) : nullptr;
}

class HostedController
{
public:
    HostedController() = default;
    HostedController (const HostedController&) = delete;
    HostedController& operator= (const HostedController&) = delete;

    ::testing::AssertionResult open (const char* bundleName)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        const auto library = bundleLibrary (bundleName);
        // Going up three levels from the .so (x86_64-linux, then Contents, then the .vst3 folder)
        // gives the bundle directory that the format scans.
        format.findAllTypesForFile (found, library.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName());

        if (found.size() != 1)
            return ::testing::AssertionFailure() << "bundle not found: " << bundleName;

        juce::String error;
        instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

        if (instance == nullptr)
            return ::testing::AssertionFailure() << error;

        component = static_cast<Steinberg::Vst::IComponent*> (instance->getPlatformSpecificData());
        // Opens the same shared object again to reach its exported factory. RTLD_NOW resolves all
        // symbols at once, and RTLD_LOCAL keeps them out of the global namespace.
        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (component == nullptr || handle == nullptr)
            return ::testing::AssertionFailure() << "no component or library";

        auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (dlsym (handle, "GetPluginFactory"));
        factory = getFactory != nullptr ? getFactory() : nullptr;
        controller = newController();

        if (controller == nullptr)
            return ::testing::AssertionFailure() << "no edit controller, or not initialised";

        // This is set before connecting, so the destructor still terminates the controller if the
        // connection below fails.
        initialised = true;
        controllerPoint = query<Steinberg::Vst::IConnectionPoint> (controller);
        componentPoint = query<Steinberg::Vst::IConnectionPoint> (component);

        if (controllerPoint == nullptr || componentPoint == nullptr
            || controllerPoint->connect (componentPoint) != Steinberg::kResultTrue)
            return ::testing::AssertionFailure() << "controller not connected";

        connected = true;
        return ::testing::AssertionSuccess();
    }

    // An edit controller of the bundle, initialised, not connected (null when either fails); the
    // caller releases it.
    Steinberg::Vst::IEditController* newController()
    {
        Steinberg::TUID controllerId;
        void* created = nullptr;

        if (factory == nullptr || component->getControllerClassId (controllerId) != Steinberg::kResultOk
            || factory->createInstance (controllerId, Steinberg::Vst::IEditController::iid, &created) != Steinberg::kResultOk)
            return nullptr;

        auto* made = static_cast<Steinberg::Vst::IEditController*> (created);

        // The controller is initialised with no host context. One that refuses is released here,
        // so the caller only ever receives a ready controller.
        if (made->initialize (nullptr) != Steinberg::kResultOk)
        {
            made->release();
            return nullptr;
        }

        return made;
    }

    // Undoes only what open recorded, in reverse order: disconnect, drop the connection points,
    // terminate and release the controller, release the factory and the instance, and close the
    // library last, because all those objects run code from it. The component is not released
    // here; it comes from the instance.
    ~HostedController()
    {
        if (connected)
            controllerPoint->disconnect (componentPoint);
        if (controllerPoint != nullptr)
            controllerPoint->release();
        if (componentPoint != nullptr)
            componentPoint->release();
        if (initialised)
            controller->terminate();
        if (controller != nullptr)
            controller->release();
        if (factory != nullptr)
            factory->release();

        instance.reset();

        if (handle != nullptr)
            dlclose (handle);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    bool initialised = false, connected = false;
};
}
