#include "common/FileMessages.h"

#include "common/UserMessages.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Texts of the reasons, in the main window's block.
enum Text {
    NotRegularFile = 73,
    LargerThanMb = 74,
    AtLineColumn = 75,
    FirstSystemError = 76,
    OnLine = 94,
    DanglingLink = 99,
    // Shared by every window that reads or writes project files.
    TryAgainInFolder = 1150,
};

// The system errors that have a text of their own, in the order of their texts from 76 on.
constexpr int SystemErrors[] = {EPERM,  ENOENT, EIO,    ENXIO,  EAGAIN,  ENOMEM,
                                EACCES, EBUSY,  EEXIST, EXDEV,  ENOTDIR, EISDIR,
                                EINVAL, EMFILE, EFBIG,  ENOSPC, EROFS,   ENAMETOOLONG};

// The text of index, or english when a language file left it blank.
QString textOr(const LangTexts& texts, int index, const QString& english) {
    const QString text = texts.at(index);
    return text.trimmed().isEmpty() ? english : text;
}

// The XML parser's messages that have a text of their own, so that a German or Italian page
// gives them in its language; "%1" stands for the part the parser fills in.
struct ParserMessage {
    const char* english;
    int text;
};
constexpr ParserMessage ParserMessages[] = {
    {"Premature end of document.", 1163},
    {"Opening and ending tag mismatch.", 1164},
    {"Extra content at end of document.", 1165},
    {"Start tag expected.", 1166},
    {"Invalid XML character.", 1167},
    {"Entity '%1' not declared.", 1168},
    {"Unexpected '%1'.", 1169},
    {"Attribute '%1' redefined.", 1126},
    {"Encountered incorrectly encoded content.", 1127},
};

// detail in the words of texts when it is one of the parser's messages:
//   "Unexpected 'x'." -> "Unerwartetes 'x'."   "row 3: no Position" -> unchanged
QString parserMessage(const QString& detail, const LangTexts& texts) {
    for (const ParserMessage& m : ParserMessages) {
        const QString english = QLatin1String(m.english);
        const qsizetype hole = english.indexOf(QLatin1String("%1"));
        if (hole < 0) {
            if (detail == english)
                return textOr(texts, m.text, detail);
            continue;
        }
        const QString before = english.left(hole);
        const QString after = english.mid(hole + 2);
        if (detail.size() > before.size() + after.size() && detail.startsWith(before) &&
            detail.endsWith(after)) {
            const QString part =
                detail.mid(before.size(), detail.size() - before.size() - after.size());
            QString text = textOr(texts, m.text, english);
            return text.replace(QLatin1String("%1"), part);
        }
    }
    return detail;
}

QString systemError(const FileOutcome& outcome, const LangTexts& texts) {
    for (int i = 0; i < int(std::size(SystemErrors)); ++i) {
        if (SystemErrors[i] == outcome.systemError())
            return textOr(texts, FirstSystemError + i, outcome.reason());
    }
    return outcome.reason();
}

} // namespace

namespace FileMessages {

QString reason(const FileOutcome& outcome, const LangTexts& texts) {
    switch (outcome.what()) {
    case FileOutcome::Done:
        return QString();
    case FileOutcome::Missing:
        return systemError(outcome, texts);
    case FileOutcome::NotRegularFile:
        return outcome.systemError() ? systemError(outcome, texts)
                                     : textOr(texts, NotRegularFile, outcome.reason());
    case FileOutcome::TooLarge:
        if (!outcome.detail().isEmpty())
            return outcome.detail();
        return textOr(texts, LargerThanMb, outcome.reason()).arg(outcome.limit() / (1024 * 1024));
    case FileOutcome::Malformed:
        if (outcome.line() > 0 && outcome.column() > 0)
            return textOr(texts, AtLineColumn, outcome.reason())
                .arg(parserMessage(outcome.detail(), texts))
                .arg(outcome.line())
                .arg(outcome.column());
        if (outcome.line() > 0)
            return textOr(texts, OnLine, QStringLiteral("line %1: %2"))
                .arg(outcome.line())
                .arg(outcome.detail());
        return outcome.reason();
    case FileOutcome::Busy:
        return systemError(outcome, texts);
    case FileOutcome::Unreadable:
        if (outcome.isDanglingLink())
            return textOr(texts, DanglingLink, outcome.reason());
        if (!outcome.detail().isEmpty())
            return outcome.reason();
        [[fallthrough]];
    case FileOutcome::CannotWrite:
        return outcome.systemError() ? systemError(outcome, texts) : outcome.reason();
    }
    return outcome.reason();
}

QString text(const FileOutcome& outcome, const LangTexts& texts, const QString& lead) {
    QString shown =
        QDir::toNativeSeparators(outcome.path()) + QLatin1Char('\n') + reason(outcome, texts);
    return lead.isEmpty() ? shown : lead + QLatin1Char('\n') + shown;
}

void showError(UserMessages& messages, const LangTexts& texts, const FileOutcome& outcome,
               const QString& lead) {
    messages.error(text(outcome, texts, lead));
}

bool mayReplace(UserMessages& messages, const LangTexts& texts, const QString& path) {
    // A link to nothing is something there too: writing would follow or replace it.
    const QFileInfo there(path);
    if (!there.exists() && !there.isSymLink())
        return true;
    return messages.confirm(texts[1708]);
}

FileOutcome retryWhileBusy(UserMessages& messages, const LangTexts& texts,
                           const std::function<FileOutcome()>& step) {
    for (;;) {
        const FileOutcome outcome = step();
        if (outcome.what() != FileOutcome::Busy ||
            !messages.question(text(outcome, texts) + QLatin1Char('\n') + texts[TryAgainInFolder]))
            return outcome;
    }
}

bool run(UserMessages& messages, const LangTexts& texts, const std::function<FileOutcome()>& step,
         const QString& lead) {
    const FileOutcome outcome = retryWhileBusy(messages, texts, step);
    if (!outcome && outcome.what() != FileOutcome::Busy)
        showError(messages, texts, outcome, lead);
    return outcome.ok();
}

} // namespace FileMessages
