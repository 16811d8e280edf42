#pragma once

#include "TestFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// quorvin-converter-sim started for one test on a port the system chooses, as one converter on
// 127.0.0.1 or as several; stopped when the object goes.
class ScanSimProcess {
public:
    ~ScanSimProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // extraArgs: --search-polls and faults. False with the simulator's output on failure.
    bool
    start(const QStringList& extraArgs,
          const QString& devicesFile = TestFiles::data(QStringLiteral("hart/scan-devices.json"))) {
        return startSeveral(
            QStringList{"--bind", "127.0.0.1", "--devices", devicesFile} + extraArgs, 1);
    }

    // converters on one port, each given by its --bind and the options after it:
    //   {"--bind", "127.0.0.1", "--devices", F, "--bind", "127.0.0.2", "--devices", F}, 2
    bool startSeveral(const QStringList& args, int converters) {
        m_process.setProgram(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-converter-sim"));
        m_process.setArguments(QStringList{"--port", "0"} + args);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QByteArray out;
        while (out.count('\n') < converters && m_process.waitForReadyRead(5000))
            out += m_process.readAllStandardOutput();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^listening on [0-9.]+:(\\d+)"))
                .match(QString::fromLatin1(out));
        if (!m.hasMatch() || out.count('\n') < converters) {
            m_output = QString::fromLocal8Bit(out + m_process.readAllStandardError());
            return false;
        }
        port = quint16(m.captured(1).toUInt());
        return true;
    }

    QString output() const { return m_output; }

    quint16 port = 0;

private:
    QProcess m_process;
    QString m_output;
};
