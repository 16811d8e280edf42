// The scan machine fed a program of ticks, datagrams, restarts and failed sends: its state
// stays in its bounds after every event, every result is whole, and once the converter falls
// silent the scan ends within a bounded number of ticks.

#include "FuzzSupport.h"

#include "hart/DeviceRecord.h"
#include "hart/ScanMachine.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using M = ScanMachine;

void checkState(const M::State& s) {
    static const int steps[] = {
        M::StepIdle,       M::StepStart,      M::StepSendSearch, M::StepWaitSearch, M::StepPause,
        M::StepSendStatus, M::StepWaitStatus, M::StepSendRecord, M::StepWaitRecord, M::StepFinish};
    bool known = false;
    for (int step : steps)
        known = known || s.Step_Scan == step;
    FUZZ_CHECK(known, "a known step");
    FUZZ_CHECK(s.UDP_Retried_CMD >= 0 && s.UDP_Retried_CMD <= M::RetryLimit, "retries bounded");
    FUZZ_CHECK(s.Count_UDP_CMD_Timeout >= 0 && s.Count_UDP_CMD_Timeout <= M::ReplyTimeout + 1,
               "reply wait bounded");
    FUZZ_CHECK(s.Delay_Wait_Finish >= 0 && s.Delay_Wait_Finish <= M::PauseLength, "pause bounded");
    FUZZ_CHECK(s.FNum_Devices >= 0 && s.FNum_Devices <= M::MaxDevices, "device count bounded");
    FUZZ_CHECK(s.Index_Device_Read >= 0 && s.Index_Device_Read <= M::MaxDevices,
               "record index bounded");
    if (s.Step_Scan == M::StepSendRecord || s.Step_Scan == M::StepWaitRecord)
        FUZZ_CHECK(s.Index_Device_Read < qMax(1, s.FNum_Devices), "a record that was found");
    FUZZ_CHECK(!s.Str_Return.contains(QLatin1String("%d")), "published numbers filled in");
}

// A datagram near what the converter sends, so the program reaches every phase.
QByteArray reply(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return M::searchStartedReply();
    case 1: {
        QByteArray status = "SEARCH STATUS=";
        status += QByteArray::number(input.ConsumeIntegralInRange(-1, 2));
        status += " now ";
        status += QByteArray::number(input.ConsumeIntegralInRange(-5, 130));
        status += " devices";
        return status;
    }
    case 2: {
        QByteArray record = M::recordPrefix(input.ConsumeIntegralInRange(0, 101));
        const std::string body = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 1100));
        return record + QByteArray(body.data(), qsizetype(body.size()));
    }
    default: {
        const std::string raw = input.ConsumeRandomLengthString(1100);
        return QByteArray(raw.data(), qsizetype(raw.size()));
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    FuzzedDataProvider input(data, size);
    bool sendWorks = true;
    int endings = 0;
    M::Hooks hooks;
    hooks.send = [&sendWorks](const QString&, const QByteArray& request) {
        FUZZ_CHECK(request.startsWith("F_"), "a request of the protocol");
        return sendWorks;
    };
    hooks.showResult = [&endings](int count, const QVector<QByteArray>& devices) {
        ++endings;
        FUZZ_CHECK(count >= 0 && count <= M::MaxDevices, "a result within the room");
        FUZZ_CHECK(devices.size() == M::MaxDevices, "room for every device");
        for (const QByteArray& record : devices)
            FUZZ_CHECK(record.size() == M::RecordSize, "whole records");
        for (const DeviceRecord::Row& row : DeviceRecord::decode(count, devices))
            FUZZ_CHECK(row.device < count, "rows of devices found");
    };
    hooks.showFailure = [&endings] { ++endings; };
    M machine(Fuzz::defaultTexts(), hooks);
    machine.HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: {
            const int ticks = input.ConsumeIntegralInRange(1, 250);
            for (int t = 0; t < ticks; ++t) {
                machine.step();
                checkState(machine.state());
            }
            break;
        }
        case 1:
            machine.receive(reply(input));
            break;
        case 2: {
            const std::string raw = input.ConsumeRandomLengthString(70);
            machine.receive(QByteArray(raw.data(), qsizetype(raw.size())));
            break;
        }
        case 3:
            machine.HART_Discovery(QStringLiteral("127.0.0.1"),
                                   QString::number(input.ConsumeIntegralInRange(1, 64)));
            break;
        default:
            sendWorks = input.ConsumeBool();
            break;
        }
        checkState(machine.state());
    }

    // A silent converter: every wait times out, every phase gives up at its retry limit.
    const int before = endings;
    const bool running = machine.state().Step_Scan != M::StepIdle;
    for (int t = 0; t < 5000 && machine.state().Step_Scan != M::StepIdle; ++t) {
        machine.step();
        checkState(machine.state());
    }
    FUZZ_CHECK(machine.state().Step_Scan == M::StepIdle, "a silent converter ends the scan");
    FUZZ_CHECK(!running || endings == before + 1, "a scan ends with one result or failure");
    return 0;
}
