/*
 * Guards an editor's file against writing over changes made since it was read. load and save each
 * run their step inside SafeSave::Settled for the file's folder, retried while Busy, and record a
 * FileSnapshot of the path afterwards. save compares against that snapshot only for the path it
 * was taken of, and when the file differs it loops to ask the user.
 */
#include "common/EditedFile.h"

#include "common/FileMessages.h"
#include "common/SafeSave.h"
#include "common/UserMessages.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

FileOutcome EditedFile::load(const QString& path, UserMessages& messages, const LangTexts& texts,
                             const std::function<FileOutcome()>& read) {
    // Cleared first, so a load that ends Busy leaves nothing to compare with, and a later save
    // writes without asking.
    m_seen = FileSnapshot();
    m_seenPath.clear();
    return FileMessages::retryWhileBusy(messages, texts, [&] {
        const SafeSave::Settled folder(folderOf(path));
        if (!folder.outcome())
            return folder.outcome();
        const FileOutcome outcome = read();
        // A failed read other than Busy, such as Missing, still records the snapshot, so a file
        // created afterwards counts as a change.
        if (outcome.what() != FileOutcome::Busy) {
            m_seen = FileSnapshot::of(path);
            m_seenPath = path;
        }
        return outcome;
    });
}

EditedFile::Saved EditedFile::save(const QString& path, UserMessages& messages,
                                   const LangTexts& texts, const QString& lead,
                                   const QString& question,
                                   const std::function<FileOutcome()>& write) {
    for (;;) {
        bool changed = false;
        FileSnapshot now;
        const FileOutcome outcome = FileMessages::retryWhileBusy(messages, texts, [&] {
            const SafeSave::Settled folder(folderOf(path));
            if (!folder.outcome())
                return folder.outcome();
            now = FileSnapshot::of(path);
            changed = m_seenPath == path && now != m_seen;
            // Returns done only to leave the retry loop without writing; the question is asked
            // below, outside the lock.
            if (changed)
                return FileOutcome::done(path);
            const FileOutcome written = write();
            if (written) {
                m_seen = FileSnapshot::of(path);
                m_seenPath = path;
            }
            return written;
        });
        if (!changed) {
            if (outcome)
                return Written;
            if (outcome.what() != FileOutcome::Busy)
                FileMessages::showError(messages, texts, outcome);
            return NotWritten;
        }
        // Asked without the lock: another program may go on meanwhile, and what it writes
        // then is asked about again.
        if (!messages.confirm(lead + QLatin1Char('\n') + QDir::toNativeSeparators(path) +
                              QLatin1Char('\n') + question))
            return Kept;
        // After Yes, the file as seen now becomes the baseline, so the next round writes unless
        // the file changed again while the question was open.
        m_seen = now;
    }
}
