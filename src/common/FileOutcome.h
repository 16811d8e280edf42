#pragma once

#include <QString>

// What became of reading or writing one file: done, or what went wrong, with the path, the
// system's error and the line and column of a fault in the content. Every reader and writer
// of the program returns one, so a failure reads the same wherever it comes from, and callers
// decide by what(), never by the wording of a message:
//
//   const FileOutcome read = ParGenFile::load(path, values);
//   if (read.what() == FileOutcome::Missing)   // defaults
//   else if (!read)
//       show(read.message());   // "/x/ParGen.xml: Permission denied"
//
// message() is "PATH: REASON" with the path in the platform's separators, e.g.
//   "/x/bank1.bin: larger than 1 MB"
//   "/x/ParGen.xml: Opening and ending tag mismatch. (line 3, column 9)"
//   "/x/bin/bank1.bin: No space left on device"
// The reason is English; windows show their own language through what(), systemError() and
// the numbers (see FileMessages).
class [[nodiscard]] FileOutcome {
public:
    enum What {
        Done,
        Missing,        // nothing at the path
        NotRegularFile, // a folder, pipe, device or socket in the file's place
        TooLarge,       // larger than the reader takes, or than the target can hold
        Unreadable,     // it is there, but opening or reading it fails
        Malformed,      // read, but its content is not what the format wants
        CannotWrite,    // it could not be written; the old file is as it was
        Busy,           // another program holds the folder's lock longer than the wait
    };

    FileOutcome() = default;

    static FileOutcome done(const QString& path = QString());
    static FileOutcome missing(const QString& path);
    // A folder (systemError EISDIR, "Is a directory") or a pipe, device or socket (0, "not a
    // regular file").
    static FileOutcome notRegularFile(const QString& path, int systemError = 0);
    // Larger than limit bytes ("larger than 64 MB"), or with detail its own reason.
    static FileOutcome tooLarge(const QString& path, qint64 limit,
                                const QString& detail = QString());
    // With a detail, that is the reason: a link to nothing is (ENOENT, "a link to a file that
    // is not there"), not Missing.
    static FileOutcome unreadable(const QString& path, int systemError,
                                  const QString& detail = QString());
    // detail is what is wrong; line and column count from 1, 0 when not known. An XML parser
    // fault gives "DETAIL (line L, column C)"; a fault with only a line (a CSV row) keeps
    // its detail as it stands and its line apart.
    static FileOutcome malformed(const QString& path, const QString& detail, int line = 0,
                                 int column = 0);
    // A link whose target is not there (Unreadable, ENOENT, "a link to a file that is not
    // there"): reading it as a missing file would take defaults the user never chose.
    static FileOutcome danglingLink(const QString& path);
    // A write that failed with a system error (0 with a detail for a refusal of our own).
    static FileOutcome cannotWrite(const QString& path, int systemError,
                                   const QString& detail = QString());

    // The folder's lock was not free within waitMs milliseconds (EBUSY).
    static FileOutcome busy(const QString& folder, int waitMs);

    bool ok() const { return m_what == Done; }
    explicit operator bool() const { return ok(); }
    What what() const { return m_what; }
    // The file, with "/" separators.
    const QString& path() const { return m_path; }
    // The POSIX error number of a system failure, else 0.
    int systemError() const { return m_systemError; }
    qint64 limit() const { return m_limit; }
    const QString& detail() const { return m_detail; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    bool isDanglingLink() const { return m_danglingLink; }

    // The reason in English, without the path: "No such file or directory", "not a regular
    // file", "larger than 64 MB", "DETAIL (line 3, column 1)".
    QString reason() const;
    // "PATH: REASON", the path in the platform's separators.
    QString message() const;

    // The same outcome for another path: a reader of bytes names the file its caller read.
    FileOutcome at(const QString& path) const;

private:
    FileOutcome(What what, const QString& path) : m_what(what), m_path(path) {}

    What m_what = Done;
    QString m_path;
    int m_systemError = 0;
    qint64 m_limit = 0;
    QString m_detail;
    int m_line = 0;
    int m_column = 0;
    bool m_danglingLink = false;
};
