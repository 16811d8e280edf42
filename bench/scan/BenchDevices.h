#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The simulated converter's device file of the scan benches: count pressure transmitters, each
// with four variables.
inline QByteArray benchDevicesJson(int count) {
    QJsonArray devices;
    for (int d = 0; d < count; ++d) {
        QJsonArray variables;
        for (int code : {246, 247, 248, 245})
            variables.append(QJsonObject{{"code", code}, {"classification", 65}, {"unit", 7}});
        devices.append(
            QJsonObject{{"address", QStringLiteral("26%1").arg(d, 8, 16, QLatin1Char('0'))},
                        {"preambles", 5},
                        {"name", QStringLiteral("PT-%1").arg(d)},
                        {"variables", variables}});
    }
    return QJsonDocument(QJsonObject{{"devices", devices}}).toJson();
}
