#include "update/IcmpEchoClient.h"

#include <QTimer>
#include <QWinEventNotifier>
#include <QtEndian>
#include <vector>

#include <winsock2.h>

#include <iphlpapi.h>

#include <icmpapi.h>
#include <winternl.h>

namespace {

QString systemError(const char* what, DWORD code) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), qt_error_string(int(code)));
}

// One echo request handed to the system. Its buffers belong to the system until the event is
// signalled, so a request given up before that is kept until then.
struct Request {
    HANDLE event = nullptr;
    QByteArray data;
    QByteArray reply;

    ~Request() {
        if (event)
            ::CloseHandle(event);
    }
    bool done() const { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
};

} // namespace

// The system's ICMP handle, the open request, the requests given up before the system let
// go of them, and the notifier and timer that wait for the open request's reply.
struct IcmpEchoClient::Platform {
    HANDLE icmp = INVALID_HANDLE_VALUE;
    std::unique_ptr<Request> open;
    std::vector<std::unique_ptr<Request>> abandoned;
    QWinEventNotifier notifier;
    QTimer timeout;

    ~Platform() {
        notifier.setEnabled(false);
        if (icmp != INVALID_HANDLE_VALUE)
            ::IcmpCloseHandle(icmp);
        // Closing the handle cancels what is outstanding; a request the system still holds
        // after that keeps its buffers for good rather than have them written after release.
        for (std::unique_ptr<Request>& request : abandoned) {
            if (::WaitForSingleObject(request->event, 2000) != WAIT_OBJECT_0)
                static_cast<void>(request.release());
        }
    }

    void dropFinished() {
        std::vector<std::unique_ptr<Request>> pending;
        for (std::unique_ptr<Request>& request : abandoned) {
            if (!request->done())
                pending.push_back(std::move(request));
        }
        abandoned.swap(pending);
    }
};

void IcmpEchoClient::PlatformDeleter::operator()(Platform* platform) const {
    delete platform;
}

bool IcmpEchoClient::available(QString* reason) {
    const HANDLE icmp = ::IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE) {
        if (reason)
            *reason = systemError("IcmpCreateFile", ::GetLastError());
        return false;
    }
    ::IcmpCloseHandle(icmp);
    return true;
}

bool IcmpEchoClient::send(quint32 address, const ReplyHandler& onReply, QString* error) {
    if (!m_platform) {
        m_platform.reset(new Platform);
        QObject::connect(&m_platform->notifier, &QWinEventNotifier::activated,
                         &m_platform->notifier, [this] { readReplies(); });
        m_platform->timeout.setSingleShot(true);
        m_platform->timeout.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_platform->timeout, &QTimer::timeout, &m_platform->timeout,
                         [this] { settle(); });
    }
    Platform& platform = *m_platform;
    platform.dropFinished();
    if (platform.icmp == INVALID_HANDLE_VALUE) {
        platform.icmp = ::IcmpCreateFile();
        if (platform.icmp == INVALID_HANDLE_VALUE) {
            if (error)
                *error = systemError("IcmpCreateFile", ::GetLastError());
            return false;
        }
    }

    auto request = std::make_unique<Request>();
    request->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!request->event) {
        if (error)
            *error = systemError("CreateEvent", ::GetLastError());
        return false;
    }
    request->data = payload();
    // Room for the reply with all its data, an ICMP error message and the I/O status.
    request->reply = QByteArray(qsizetype(sizeof(ICMP_ECHO_REPLY)) + m_payloadSize + 8 +
                                    qsizetype(sizeof(IO_STATUS_BLOCK)) + 64,
                                '\0');
    const DWORD answered = ::IcmpSendEcho2(
        platform.icmp, request->event, nullptr, nullptr, qToBigEndian(address),
        request->data.data(), WORD(request->data.size()), nullptr, request->reply.data(),
        DWORD(request->reply.size()), DWORD(m_receiveTimeoutMs));
    if (answered == 0) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_IO_PENDING) {
            if (error)
                *error = systemError("IcmpSendEcho2", code);
            return false;
        }
    } else {
        // Answered within the call: the reply is still taken from the event loop.
        ::SetEvent(request->event);
    }

    platform.notifier.setHandle(request->event);
    platform.open = std::move(request);
    m_onReply = onReply;
    platform.notifier.setEnabled(true);
    platform.timeout.start(m_receiveTimeoutMs);
    return true;
}

void IcmpEchoClient::readReplies() {
    if (!m_platform || !m_platform->open || !m_platform->open->done())
        return;
    QByteArray& reply = m_platform->open->reply;
    int bytesReceived = 0;
    if (::IcmpParseReplies(reply.data(), DWORD(reply.size())) > 0) {
        const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.constData());
        if (echo->Status == IP_SUCCESS)
            bytesReceived = echo->DataSize;
    }
    finish(bytesReceived);
}

void IcmpEchoClient::settle() {
    readReplies();
    if (m_platform && m_platform->open)
        finish(0);
}

void IcmpEchoClient::close() {
    if (m_platform) {
        m_platform->timeout.stop();
        m_platform->notifier.setEnabled(false);
        if (m_platform->open && !m_platform->open->done())
            m_platform->abandoned.push_back(std::move(m_platform->open));
        m_platform->open.reset();
    }
    m_onReply = nullptr;
}
