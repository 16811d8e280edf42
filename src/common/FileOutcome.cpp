/*
 * Builds FileOutcome values through one named factory per kind, each setting just the fields that
 * kind uses, and turns them into English text. reason() picks its wording from the kind, the
 * system error and the detail. message() puts the path in the platform's separators in front of
 * it, and at() copies an outcome onto another path.
 */
#include "common/FileOutcome.h"

#include "common/SystemError.h"

#include <QDir>

#include <cerrno>

FileOutcome FileOutcome::done(const QString& path) {
    return FileOutcome(Done, path);
}

FileOutcome FileOutcome::missing(const QString& path) {
    FileOutcome outcome(Missing, path);
    // Missing carries ENOENT, so the message table can look up its text like any other system
    // error.
    outcome.m_systemError = ENOENT;
    return outcome;
}

FileOutcome FileOutcome::notRegularFile(const QString& path, int systemError) {
    FileOutcome outcome(NotRegularFile, path);
    outcome.m_systemError = systemError;
    return outcome;
}

FileOutcome FileOutcome::tooLarge(const QString& path, qint64 limit, const QString& detail) {
    FileOutcome outcome(TooLarge, path);
    outcome.m_limit = limit;
    outcome.m_detail = detail;
    return outcome;
}

FileOutcome FileOutcome::danglingLink(const QString& path) {
    FileOutcome outcome =
        unreadable(path, ENOENT, QStringLiteral("a link to a file that is not there"));
    outcome.m_danglingLink = true;
    return outcome;
}

FileOutcome FileOutcome::unreadable(const QString& path, int systemError, const QString& detail) {
    FileOutcome outcome(Unreadable, path);
    outcome.m_systemError = systemError;
    outcome.m_detail = detail;
    return outcome;
}

FileOutcome FileOutcome::malformed(const QString& path, const QString& detail, int line,
                                   int column) {
    FileOutcome outcome(Malformed, path);
    outcome.m_detail = detail;
    outcome.m_line = line;
    outcome.m_column = column;
    return outcome;
}

FileOutcome FileOutcome::cannotWrite(const QString& path, int systemError, const QString& detail) {
    FileOutcome outcome(CannotWrite, path);
    outcome.m_systemError = systemError;
    outcome.m_detail = detail;
    return outcome;
}

FileOutcome FileOutcome::busy(const QString& folder, int waitMs) {
    FileOutcome outcome(Busy, folder);
    outcome.m_systemError = EBUSY;
    // m_limit holds the wait in milliseconds for Busy, and a byte count for TooLarge.
    outcome.m_limit = waitMs;
    return outcome;
}

QString FileOutcome::reason() const {
    switch (m_what) {
    case Done:
        return QString();
    case Missing:
        return SystemError::text(ENOENT);
    case NotRegularFile:
        return m_systemError ? SystemError::text(m_systemError)
                             : QStringLiteral("not a regular file");
    case TooLarge:
        // Integer division in MiB: a limit of 67108864 gives "larger than 64 MB", and any limit
        // under 1048576 gives 0.
        return m_detail.isEmpty() ? QStringLiteral("larger than %1 MB").arg(m_limit / (1024 * 1024))
                                  : m_detail;
    case Busy:
        return QStringLiteral("in use by another program (its lock was not free within %1 s)")
            .arg((m_limit + 999) / 1000);
    case Malformed:
        // The suffix needs both line and column; with only a line, the detail stands alone.
        if (m_line > 0 && m_column > 0)
            return QStringLiteral("%1 (line %2, column %3)")
                .arg(m_detail)
                .arg(m_line)
                .arg(m_column);
        return m_detail;
    case Unreadable:
        // With no detail, Unreadable falls through to the CannotWrite wording: the system error's
        // text, or the detail when there is no error number.
        if (!m_detail.isEmpty())
            return m_detail;
        [[fallthrough]];
    case CannotWrite:
        return m_systemError ? SystemError::text(m_systemError) : m_detail;
    }
    // Reached only for a value outside the enum.
    return m_detail;
}

QString FileOutcome::message() const {
    return QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + reason();
}

FileOutcome FileOutcome::at(const QString& path) const {
    // The copy keeps every field but the path.
    FileOutcome outcome = *this;
    outcome.m_path = path;
    return outcome;
}
