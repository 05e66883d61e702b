/*
 * Only the virtual destructor is defined, so deleting through this base runs derived destructors.
 */
#include "media/records/QVEBaseSubject.h"

QVEBaseSubject::~QVEBaseSubject() = default;
