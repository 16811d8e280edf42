/*
 * Checks how SafeSave copes on Windows with a target file that another handle holds open while
 * sharing only reading, and with paths longer than the old limit. Two tests lock the target
 * through holdOpen before saving. They then check the outcome, the bytes on disk and that no
 * temporary file is left beside the target. The third test saves twice into a folder whose path is
 * over 300 characters.
 */
#include "common/SafeSave.h"

#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <windows.h>

// What only Windows does to a save: another program (a virus scanner, the search indexer)
// holding the file open without sharing it for deletion.
class TestSafeSaveWindows : public QObject {
    Q_OBJECT
private slots:
    void waitsForBriefLock();
    void longLockKeepsOldFile();
    void longPath();
};

namespace {

// Opens path as a scanner does: reading, sharing reads only, so it cannot be replaced.
HANDLE holdOpen(const QString& path) {
    // Converts the path to backslash separators and passes its UTF-16 buffer as the wide path. The
    // caller must compare the result with INVALID_HANDLE_VALUE and close the handle itself.
    return CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                       GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

} // namespace

void TestSafeSaveWindows::waitsForBriefLock() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, "old"));
    const HANDLE lock = holdOpen(path);
    QVERIFY(lock != INVALID_HANDLE_VALUE);
    // A second thread closes the handle after 300 ms while the main thread is inside
    // SafeSave::write. The save can only succeed if it keeps trying for at least that long instead
    // of failing on the first sharing refusal.
    QThread* release = QThread::create([lock] {
        QThread::msleep(300);
        CloseHandle(lock);
    });
    release->start();
    const FileOutcome result = SafeSave::write(path, "new");
    // The thread is joined before the checks, so the handle is closed whatever the outcome and the
    // thread object can be deleted.
    release->wait();
    delete release;
    QVERIFY2(result, qPrintable(result.message()));
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    // Hidden is included so that a leftover temporary file whose name starts with a dot would also
    // be listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ParGen.xml")});
}

void TestSafeSaveWindows::longLockKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank2.bin"));
    QVERIFY(TestFiles::write(path, "old"));
    const HANDLE lock = holdOpen(path);
    QVERIFY(lock != INVALID_HANDLE_VALUE);
    const FileOutcome result =
        SafeSave::writePair(dir.filePath(QStringLiteral("bank1.bin")), "one", path, "two");
    // The handle is closed only after writePair returns, so the lock lasts through any waiting the
    // save does.
    CloseHandle(lock);
    QVERIFY(!result);
    // The failure names the locked second file, not the first.
    QCOMPARE(result.path(), path);
    QCOMPARE(TestFiles::read(path), QByteArray("old"));
    // The pair stays old: the first bank was put back or never written.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bank1.bin"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("bank2.bin")});
}

void TestSafeSaveWindows::longPath() {
    QTemporaryDir dir;
    QString folder = dir.path();
    // Appends 26-character segments until the folder path alone passes 300 characters, beyond the
    // 260-character MAX_PATH of the older Windows file calls.
    while (folder.size() < 300)
        folder += QStringLiteral("/a-rather-long-folder-name");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ParGen.xml");
    QVERIFY(SafeSave::write(path, "first"));
    // The second save replaces an existing file, so both creation and replacement are exercised at
    // that length.
    const FileOutcome result = SafeSave::write(path, "second");
    QVERIFY2(result, qPrintable(result.message()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second"));
}

QTEST_GUILESS_MAIN(TestSafeSaveWindows)
#include "tst_SafeSaveWindows.moc"
