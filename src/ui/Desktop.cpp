/*
 * Sends URLs to a replaceable handler, falling back to the system's default opener.
 */
#include "ui/Desktop.h"

#include <QDesktopServices>

namespace {
// The handler lives in a function-local static, which is built on first use.
std::function<void(const QUrl&)>& handler() {
    static std::function<void(const QUrl&)> h;
    return h;
}
} // namespace

namespace Desktop {

void openUrl(const QUrl& url) {
    if (handler())
        handler()(url);
    else
        QDesktopServices::openUrl(url);
}

void setUrlHandler(std::function<void(const QUrl&)> h) {
    handler() = std::move(h);
}

} // namespace Desktop
