/*
 * Registers the pointer type under the name that queued connections look it up by.
 */
#include "history/HistoryInfo.h"

namespace Sonavex {

void HistoryInfo::registerMetaType()
{
    qRegisterMetaType<Sonavex::HistoryInfo*>("Sonavex::HistoryInfo*");
}

} // namespace Sonavex
