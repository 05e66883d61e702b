/*
 * Constructs the auxiliary line delegate as a plain QWidget under the given parent.
 */
#include "timeline/view/QAuxiliaryLineDelegate.h"

QAuxiliaryLineDelegate::QAuxiliaryLineDelegate(QWidget* parent)
    : QWidget(parent)
{
}

QAuxiliaryLineDelegate::~QAuxiliaryLineDelegate() = default;
