/*
 * Defines only the default constructor of a record with no members.
 */
#include "media/records/QVECommonInfo.h"

QVECommonInfo::QVECommonInfo() = default;
