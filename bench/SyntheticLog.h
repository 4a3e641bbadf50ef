#pragma once

#include "SyntheticRecord.h"
#include "history/HistoryArchive_Unt.h"

#include <QVector>

// Records 1..count of a synthetic log, numbered, as the archive keeps them.
inline QVector<TArchivedRecord> SyntheticLog(int count)
{
    QVector<TArchivedRecord> log;
    log.reserve(count);
    for (int n = 1; n <= count; ++n)
        log.append({n, SyntheticRecord(n, true)});
    return log;
}
