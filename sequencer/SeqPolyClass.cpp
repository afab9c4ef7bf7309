#include "SeqPolyClass.h"

void SeqPolyClass::notifyParameter (int parameter, int value)
{
    for (int i = changeListeners.size(); --i >= 0;)
        changeListeners.getUnchecked (i)->seqPolyParameterChanged (parameter, value, true, false);
}
