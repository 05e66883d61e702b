/*
 * Adds nothing to the stream item and defines only its default constructor and destructor.
 */
#include "media/records/AudioItemInfo.h"

AudioItemInfo::AudioItemInfo() = default;

AudioItemInfo::~AudioItemInfo() = default;
