/*
 * The interface's virtual destructor, so an implementer may be deleted through an IBaseConverter
 * pointer.
 */
#include "media/convert/IBaseConverter.h"

IBaseConverter::~IBaseConverter() = default;
