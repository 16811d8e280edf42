#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <mutex>

class LangTexts;

// The scan protocol with the converter as a state machine that advances one step per tick:
// start a full search, poll its status until it has finished, then fetch one 1000-byte record
// per device found. It owns no socket and no timer: the owner steps it, hands it every
// received datagram and gives it the hooks through which requests leave and statuses and
// results are shown. step() and receive() may run on different threads.
class ScanMachine {
public:
    enum StepValue {
        StepIdle = 0,
        StepStart = 1,
        StepSendSearch = 2,
        StepWaitSearch = 3,
        StepPause = 4,
        StepSendStatus = 5,
        StepWaitStatus = 6,
        StepSendRecord = 8,
        StepWaitRecord = 9,
        StepFinish = 101,
    };

    // A wait fails when its counter exceeds ReplyTimeout, on its 101st tick without a reply.
    static constexpr int ReplyTimeout = 100;
    // A phase fails at its third failed attempt.
    static constexpr int RetryLimit = 3;
    static constexpr int PauseLength = 100;
    static constexpr int RecordSize = 1000;
    // Room for device records; a search reporting more devices reads this many.
    static constexpr int MaxDevices = 100;
    static constexpr int PrefixSize = 6;

    struct Hooks {
        // Sends one request to the converter at address (dotted text as the user gave it).
        // False when the address is unusable or the datagram could not be sent.
        std::function<bool(const QString& address, const QByteArray& request)> send;
        // The published status text (equal to Str_Return).
        std::function<void(const QString& text)> showStatus;
        std::function<void(int numDevices, const QVector<QByteArray>& devices)> showResult;
        std::function<void()> showFailure;
    };

    // What the machine holds, copied at one instant (for the owner and for tests).
    struct State {
        int Step_Scan = StepIdle;
        bool FInScan = false;
        int Count_UDP_CMD_Timeout = 0;
        bool Res_UDP_CMD = false;
        QString UDP_str;
        int UDP_Retried_CMD = 0;
        int Delay_Wait_Finish = 0;
        int FNum_Devices = 0;
        int Index_Device_Read = 0;
        bool Finish_succes = false;
        QString Str_Return;
    };

    // texts must outlive the machine; its texts are read when they are published.
    ScanMachine(const LangTexts& texts, Hooks hooks);

    // Starts a new scan of at most numDevs devices ("01" ... "64") at the dotted address
    // ipAdd; publishes text 1624 on the calling thread.
    void HART_Discovery(const QString& ipAdd, const QString& numDevs);

    // One tick: performs the entry of the current step while a scan is on.
    void step();

    // The receiver: takes one datagram while a reply is awaited, drops it otherwise.
    void receive(const QByteArray& datagram);

    State state() const;
    int numDevices() const;
    QVector<QByteArray> devices() const;

    // Requests and reply prefixes of the protocol.
    //   "64" -> "F_FULL_64";  0 -> "F_READ00", 9 -> "F_READ09", 10 -> "F_READ10"
    //   0 -> "DEV 0=", 9 -> "DEV 9=", 10 -> "DEV10=", 99 -> "DEV99="
    static QByteArray searchRequest(const QString& numDevs);
    static QByteArray statusRequest();
    static QByteArray recordRequest(int index);
    static QByteArray recordPrefix(int index);
    static QByteArray searchStartedReply();

    // Reads a status reply (it begins with "SEARCH STATUS="):
    //   "SEARCH STATUS=0 now 3 devices" -> status 0, count 3
    //   "SEARCH STATUS=0 now 3"         -> status 0, count 0 (no blank after the number)
    //   "SEARCH STATUS=1 now 2 found"   -> status 1, count 2
    //   "SEARCH STATUS=?? 5 devices"    -> status 0, count 0 (no number, no "now")
    struct StatusReply {
        int status = 0;
        int count = 0;
    };
    static StatusReply readStatus(const QString& reply);

private:
    enum class Call { Status, Result, Failure };
    struct Pending {
        Call call;
        QString text;
    };

    void publish(std::vector<Pending>& out, int textIndex);
    void publish(std::vector<Pending>& out, int textIndex, int number);
    bool sendRequest(const QByteArray& request);
    void failedAttempt(std::vector<Pending>& out, int retryStep, int failText);
    void stepLocked(std::vector<Pending>& out);

    const LangTexts& m_texts;
    Hooks m_hooks;

    // One lock guards every field below: the receiver takes it for the whole update of a
    // reply, the stepper around each step, so neither sees the other's half-written values.
    mutable std::mutex m_lock;

    bool FInScan = false;
    QString FDis_IP_Address;
    QString FNumDevs;
    int Step_Scan = StepIdle;
    QString Str_Return;
    int Count_UDP_CMD_Timeout = 0;
    bool Res_UDP_CMD = false;
    QString UDP_str;
    int UDP_Retried_CMD = 0;
    int Delay_Wait_Finish = 0;
    int FNum_Devices = 0;
    int Index_Device_Read = 0;
    QByteArray UDP_Arr;
    bool Finish_succes = false;
    QVector<QByteArray> m_devices;
};
