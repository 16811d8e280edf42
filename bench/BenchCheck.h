#pragma once

#include "common/FileOutcome.h"

#include <QtGlobal>

// A bench measures work that succeeds: a failed read or build would time the wrong thing.
inline void mustSucceed(const FileOutcome& outcome) {
    if (!outcome)
        qFatal("%s", qPrintable(outcome.message()));
}
