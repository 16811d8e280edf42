// The scan machine fed a program of ticks, datagrams, restarts and failed sends: its state
// stays in its bounds after every event, every result is whole, and once the converter falls
// silent the scan ends within a bounded number of ticks.

#include "FuzzSupport.h"

#include "hart/DeviceRecord.h"
#include "hart/ScanMachine.h"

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

// The program: a sequence of events, each an opcode byte and its operands, read from the front.
//   0 n          n + 1 ticks                 1 lo hi ...  a datagram of lo + 256 hi bytes
//   2            "FULL DEVICES SEARCH STARTED" 3 s c      "SEARCH STATUS=<s - 1> now <c - 5>
//   devices" 4 i lo hi .. "DEV<i>=" and a record body   5 n        a new scan for n % 64 + 1
//   devices 6 b          sends work (b odd) or fail
class Program {
public:
    Program(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    int byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes() {
        const size_t wanted = size_t(byte()) | size_t(byte()) << 8;
        const size_t length = qMin(qMin(wanted, size_t(1100)), m_size - m_at);
        const QByteArray result(reinterpret_cast<const char*>(m_data + m_at), qsizetype(length));
        m_at += length;
        return result;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    Program program(data, size);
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

    while (!program.atEnd()) {
        switch (program.byte() % 7) {
        case 0:
            for (int t = program.byte(); t >= 0; --t) {
                machine.step();
                checkState(machine.state());
            }
            break;
        case 1:
            machine.receive(program.bytes());
            break;
        case 2:
            machine.receive(M::searchStartedReply());
            break;
        case 3: {
            const int status = program.byte() % 3 - 1;
            const int count = program.byte() - 5;
            machine.receive("SEARCH STATUS=" + QByteArray::number(status) + " now " +
                            QByteArray::number(count) + " devices");
            break;
        }
        case 4: {
            const QByteArray prefix = M::recordPrefix(program.byte() % 102);
            machine.receive(prefix + program.bytes());
            break;
        }
        case 5:
            machine.HART_Discovery(QStringLiteral("127.0.0.1"),
                                   QString::number(program.byte() % 64 + 1));
            break;
        default:
            sendWorks = program.byte() % 2 == 1;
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
