#pragma once

#include <QString>

// What the program hands the codec library when it sets it up.
struct rnMediaGlobalParam {
    QString m_workDirectory; // empty: the library keeps its own
};
