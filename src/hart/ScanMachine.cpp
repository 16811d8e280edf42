/*
 * Runs a HART device discovery over UDP as a state machine that a periodic step() advances one
 * phase per tick: send the search request, wait for the start reply, pause, poll the status until
 * it reads 0, then read one device record per index and finish with a result or a failure.
 * receive() stores each reply for the step that waits for it, and HART_Discovery() must come first
 * to set the address and put the machine in scan. Both receive() and step() take m_lock, so
 * replies and ticks may arrive from different threads. Window calls are collected as Pending
 * entries under the lock and only run after it is released.
 */
#include "hart/ScanMachine.h"

#include "common/NumberReader.h"
#include "common/UComon.h"
#include "texts/ULanguage.h"

namespace {

// The whole reply must equal this text; any other reply to the search request counts as a failed
// attempt.
const char SearchStarted[] = "FULL DEVICES SEARCH STARTED";
// Fourteen characters long, which is why readStatus reads the status digits at position 14.
const char StatusPrefix[] = "SEARCH STATUS=";

} // namespace

// Every device slot and the reply buffer start as RecordSize zero bytes, so slots never read still
// reach showResult at full size.
ScanMachine::ScanMachine(const LangTexts& texts, Hooks hooks)
    : m_texts(texts), m_hooks(std::move(hooks)), UDP_Arr(RecordSize, '\0'),
      m_devices(MaxDevices, QByteArray(RecordSize, '\0')) {}

// The count is sent as typed, e.g. "16" gives "F_FULL_16".
QByteArray ScanMachine::searchRequest(const QString& numDevs) {
    return QByteArrayLiteral("F_FULL_") + numDevs.toLatin1();
}

QByteArray ScanMachine::statusRequest() {
    return QByteArrayLiteral("F_TEST");
}

// Indexes below 10 get a leading zero: 7 gives "F_READ07", 12 gives "F_READ12".
QByteArray ScanMachine::recordRequest(int index) {
    if (index < 10)
        return QByteArrayLiteral("F_READ0") + QByteArray::number(index);
    return QByteArrayLiteral("F_READ") + QByteArray::number(index);
}

// The expected reply start for an index; the blank keeps one-digit indexes as long as two-digit
// ones: 7 gives "DEV 7=", 12 gives "DEV12=".
QByteArray ScanMachine::recordPrefix(int index) {
    if (index < 10)
        return QByteArrayLiteral("DEV ") + QByteArray::number(index) + '=';
    return QByteArrayLiteral("DEV") + QByteArray::number(index) + '=';
}

QByteArray ScanMachine::searchStartedReply() {
    return QByteArray(SearchStarted);
}

ScanMachine::StatusReply ScanMachine::readStatus(const QString& reply) {
    StatusReply result;
    // A status or count that is no strict decimal number counts as 0.
    result.status = NumberReader::readDecimal(UComon::trimControl(reply.mid(14, 2))).value_or(0);
    // The count is the word after "now", up to the next blank: "... now 3 devices" gives 3, while
    // "... now 3" with nothing after it gives 0.
    const int now = int(reply.indexOf(QLatin1String("now")));
    if (now >= 0) {
        const QString rest = UComon::trimControl(reply.mid(now + 3));
        const int blank = int(rest.indexOf(QLatin1Char(' ')));
        result.count = blank < 0 ? 0 : NumberReader::readDecimal(rest.left(blank)).value_or(0);
    }
    return result;
}

// The text also stays in Str_Return, which state() reports.
void ScanMachine::publish(std::vector<Pending>& out, int textIndex) {
    Str_Return = m_texts[textIndex];
    out.push_back({Call::Status, Str_Return});
}

void ScanMachine::publish(std::vector<Pending>& out, int textIndex, int number) {
    Str_Return = m_texts[textIndex];
    // Every "%d" in the language text takes the number.
    Str_Return.replace(QLatin1String("%d"), QString::number(number));
    out.push_back({Call::Status, Str_Return});
}

// Only sets the machine up; the first step() moves on to sending the search, and the status text
// is shown after the lock is released.
void ScanMachine::HART_Discovery(const QString& ipAdd, const QString& numDevs) {
    QString text;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        FDis_IP_Address = ipAdd;
        FNumDevs = numDevs;
        FNum_Devices = 0;
        UDP_Retried_CMD = 0;
        Step_Scan = StepStart;
        FInScan = true;
        Str_Return = m_texts[1624];
        text = Str_Return;
    }
    if (m_hooks.showStatus)
        m_hooks.showStatus(text);
}

// Runs under the lock from stepLocked; the caller has already moved Step_Scan on, so a failed send
// overrides that move with StepFinish.
bool ScanMachine::sendRequest(const QByteArray& request) {
    if (m_hooks.send && m_hooks.send(FDis_IP_Address, request))
        return true;
    // An unusable address or a failed send ends the scan as failed on the next tick.
    Finish_succes = false;
    Step_Scan = StepFinish;
    return false;
}

// A failed attempt of the current phase: retry from retryStep, or give up at the limit.
void ScanMachine::failedAttempt(std::vector<Pending>& out, int retryStep, int failText) {
    // The count carries over between attempts and is reset to 0 only when a phase succeeds, so
    // RetryLimit bounds the attempts of one phase.
    UDP_Retried_CMD += 1;
    if (UDP_Retried_CMD < RetryLimit) {
        Step_Scan = retryStep;
    } else {
        publish(out, failText);
        Step_Scan = StepFinish;
    }
}

void ScanMachine::step() {
    std::vector<Pending> out;
    QVector<QByteArray> devices;
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!FInScan)
            return;
        stepLocked(out);
        for (const Pending& p : out) {
            if (p.call == Call::Result) {
                // The devices and count are copied while locked, so showResult gets one consistent
                // snapshot even if a new discovery starts meanwhile.
                devices = m_devices;
                count = FNum_Devices;
            }
        }
    }
    // The window calls may block until the user-interface thread has run them, so they run
    // without the lock.
    for (const Pending& p : out) {
        switch (p.call) {
        case Call::Status:
            if (m_hooks.showStatus)
                m_hooks.showStatus(p.text);
            break;
        case Call::Result:
            if (m_hooks.showResult)
                m_hooks.showResult(count, devices);
            break;
        case Call::Failure:
            if (m_hooks.showFailure)
                m_hooks.showFailure();
            break;
        }
    }
}

// Timeouts and pauses are counted in calls to step(), not in time.
void ScanMachine::stepLocked(std::vector<Pending>& out) {
    switch (Step_Scan) {
    case StepStart:
        Step_Scan = StepSendSearch;
        break;

    case StepSendSearch:
        // The wait step is set before sending, so that a failed send can replace it with
        // StepFinish.
        Step_Scan = StepWaitSearch;
        Count_UDP_CMD_Timeout = 0;
        Res_UDP_CMD = false;
        Finish_succes = false;
        sendRequest(searchRequest(FNumDevs));
        break;

    case StepWaitSearch:
        if (Res_UDP_CMD) {
            if (UDP_str == QLatin1String(SearchStarted)) {
                Step_Scan = StepPause;
                UDP_Retried_CMD = 0;
                Delay_Wait_Finish = 0;
                publish(out, 1625, 0);
            } else {
                failedAttempt(out, StepSendSearch, 1626);
            }
        } else if (++Count_UDP_CMD_Timeout > ReplyTimeout) {
            failedAttempt(out, StepSendSearch, 1626);
        }
        break;

    case StepPause:
        if (++Delay_Wait_Finish >= PauseLength) {
            Delay_Wait_Finish = 0;
            Step_Scan = StepSendStatus;
        }
        break;

    case StepSendStatus:
        Step_Scan = StepWaitStatus;
        Count_UDP_CMD_Timeout = 0;
        Res_UDP_CMD = false;
        sendRequest(statusRequest());
        break;

    case StepWaitStatus:
        if (Res_UDP_CMD) {
            if (UDP_str.startsWith(QLatin1String(StatusPrefix))) {
                const StatusReply reply = readStatus(UDP_str);
                // A nonzero status means the search is still running: pause again and poll once
                // more, reporting the count given so far.
                if (reply.status != 0) {
                    Delay_Wait_Finish = 0;
                    Step_Scan = StepPause;
                    publish(out, 1636, reply.count);
                } else {
                    // A negative count reads no record beyond the first request; more than
                    // there is room for reads the first MaxDevices.
                    FNum_Devices = qBound(0, reply.count, int(MaxDevices));
                    Index_Device_Read = 0;
                    Delay_Wait_Finish = 0;
                    UDP_Retried_CMD = 0;
                    Step_Scan = StepSendRecord;
                    publish(out, 1627, FNum_Devices);
                }
            } else {
                // Not a status: the whole search is started again.
                failedAttempt(out, StepSendSearch, 1637);
            }
        } else if (++Count_UDP_CMD_Timeout > ReplyTimeout) {
            failedAttempt(out, StepSendStatus, 1637);
        }
        break;

    case StepSendRecord:
        Step_Scan = StepWaitRecord;
        Res_UDP_CMD = false;
        Count_UDP_CMD_Timeout = 0;
        // The progress text is shown only when the request went out.
        if (sendRequest(recordRequest(Index_Device_Read)))
            publish(out, 1638, Index_Device_Read);
        break;

    case StepWaitRecord:
        // A reply that does not start with this index's prefix fails at once, without waiting for
        // the timeout, and the retry asks for the same index again.
        if (Res_UDP_CMD && UDP_str == QLatin1String(recordPrefix(Index_Device_Read))) {
            m_devices[Index_Device_Read] = UDP_Arr;
            Index_Device_Read += 1;
            if (Index_Device_Read < FNum_Devices) {
                Step_Scan = StepSendRecord;
            } else {
                Finish_succes = true;
                Step_Scan = StepFinish;
            }
        } else if (Res_UDP_CMD || ++Count_UDP_CMD_Timeout > ReplyTimeout) {
            failedAttempt(out, StepSendRecord, 1639);
        }
        break;

    case StepFinish:
        if (Finish_succes) {
            publish(out, 1640);
            out.push_back({Call::Result, QString()});
            // Cleared so that a later finish without a completed read reports failure.
            Finish_succes = false;
        } else {
            publish(out, 1641);
            out.push_back({Call::Failure, QString()});
        }
        Step_Scan = StepIdle;
        break;

    default:
        break;
    }
}

void ScanMachine::receive(const QByteArray& datagram) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Replies that arrive outside a wait step are dropped; any reply resets the timeout count.
    switch (Step_Scan) {
    case StepWaitSearch:
    case StepWaitStatus:
        Count_UDP_CMD_Timeout = 0;
        UDP_str = QString::fromLatin1(datagram);
        Res_UDP_CMD = true;
        break;
    case StepWaitRecord: {
        Count_UDP_CMD_Timeout = 0;
        // The first PrefixSize bytes are the text compared with recordPrefix; the next RecordSize
        // bytes are padded with zeros, so a short datagram still gives a full-size record.
        UDP_str = QString::fromLatin1(datagram.left(PrefixSize));
        QByteArray record = datagram.mid(PrefixSize).left(RecordSize);
        record.append(RecordSize - record.size(), '\0');
        UDP_Arr = record;
        Res_UDP_CMD = true;
        break;
    }
    default:
        break;
    }
}

// Copies every field under the lock, so the values all belong to the same moment.
ScanMachine::State ScanMachine::state() const {
    std::lock_guard<std::mutex> guard(m_lock);
    State s;
    s.Step_Scan = Step_Scan;
    s.FInScan = FInScan;
    s.Count_UDP_CMD_Timeout = Count_UDP_CMD_Timeout;
    s.Res_UDP_CMD = Res_UDP_CMD;
    s.UDP_str = UDP_str;
    s.UDP_Retried_CMD = UDP_Retried_CMD;
    s.Delay_Wait_Finish = Delay_Wait_Finish;
    s.FNum_Devices = FNum_Devices;
    s.Index_Device_Read = Index_Device_Read;
    s.Finish_succes = Finish_succes;
    s.Str_Return = Str_Return;
    return s;
}

int ScanMachine::numDevices() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return FNum_Devices;
}

QVector<QByteArray> ScanMachine::devices() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices;
}
