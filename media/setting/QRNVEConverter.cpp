/*
 * Builds the converter by passing the Qt parent to QRNConverter's constructor.
 */
#include "media/setting/QRNVEConverter.h"

QRNVEConverter::QRNVEConverter(QObject* parent) : QRNConverter(parent) {}
