/*
 * Declares an empty record type with only a default constructor.
 */
#pragma once

class QVECommonInfo
{
public:
    QVECommonInfo();
};
