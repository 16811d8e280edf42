// The site's answer to the version check, as the socket gathers it: any bytes read as an HTTP
// answer settle once the connection ends, a settled answer stays as it is when the connection
// ends after it, and the verdict on a body follows its version number.

#include "FuzzSupport.h"

#include "common/Constants.h"
#include "common/UComon.h"
#include "texts/VersionCheck.h"

namespace {

using Parsed = VersionCheck::Parsed;

void checkParsed(const Parsed& parsed, const QByteArray& bytes) {
    switch (parsed.state) {
    case Parsed::Complete:
        FUZZ_CHECK(parsed.failure.isEmpty(), "a complete answer has no failure");
        FUZZ_CHECK(bytes.trimmed().startsWith("HTTP/"), "a complete answer is HTTP");
        FUZZ_CHECK(bytes.contains(parsed.body), "the body comes from the answer");
        break;
    case Parsed::Failed:
        FUZZ_CHECK(!parsed.failure.isEmpty(), "a failure says why");
        FUZZ_CHECK(parsed.body.isEmpty(), "a failure has no body");
        break;
    case Parsed::Incomplete:
        FUZZ_CHECK(parsed.failure.isEmpty() && parsed.body.isEmpty(), "nothing known yet");
        break;
    }
}

void checkVerdict(const QString& answer) {
    const int version = Conv_Version(answer);
    FUZZ_CHECK(version == -1 || (version >= 0 && version <= 9999), "a version is -1 or 0..9999");
    const int remote = Conv_Version(UComon::trimControl(answer));
    FUZZ_CHECK(remote == -1 || (remote >= 0 && remote <= 9999), "a version is -1 or 0..9999");
    static const int local = Conv_Version(Quorvin::ProgramVersion);
    FUZZ_CHECK(local != -1, "the program's own version reads");

    const VersionCheck::Verdict verdict = VersionCheck::judge(answer);
    FUZZ_CHECK(VersionCheck::isNewer(answer) == (verdict == VersionCheck::Verdict::Newer),
               "isNewer says what judge says");
    FUZZ_CHECK((verdict == VersionCheck::Verdict::NoVersion) == (remote == -1),
               "no version exactly when none reads");
    FUZZ_CHECK((verdict == VersionCheck::Verdict::Newer) == (remote > local),
               "newer exactly when the number is larger");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray bytes = Fuzz::bytes(data, size);
    const Parsed open = VersionCheck::parseAnswer(bytes, false);
    const Parsed closed = VersionCheck::parseAnswer(bytes, true);
    checkParsed(open, bytes);
    checkParsed(closed, bytes);
    FUZZ_CHECK(closed.state != Parsed::Incomplete, "an ended connection settles the answer");
    if (open.state != Parsed::Incomplete)
        FUZZ_CHECK(closed.state == open.state && closed.body == open.body &&
                       closed.failure == open.failure,
                   "the end of the connection changes no settled answer");

    // The body as fetch() gives it, and the whole input as a body of its own.
    if (closed.state == Parsed::Complete)
        checkVerdict(QString::fromUtf8(closed.body));
    checkVerdict(QString::fromUtf8(bytes));
    checkVerdict(QString::fromLatin1(bytes));
    return 0;
}
