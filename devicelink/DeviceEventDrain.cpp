#include "DeviceEventDrain.h"

DeviceEventDrain::DeviceEventDrain (MidiCntrState& d)
    : device (d)
{
}

DeviceEventDrain::~DeviceEventDrain()
{
    detachFromDevice();
}

void DeviceEventDrain::attachToDevice()
{
    device.addStateListener (this);
    triggerAsyncUpdate();
}

void DeviceEventDrain::detachFromDevice()
{
    device.removeStateListener (this); // no stateChanged call runs once this returns
    cancelPendingUpdate();
}

void DeviceEventDrain::handleAsyncUpdate()
{
    device.takeEvents (drained);

    for (const int code : drained)
        dispatchDeviceEvent (code);

    drained.clear();
}
