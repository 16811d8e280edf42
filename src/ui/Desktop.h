#pragma once

#include <QUrl>
#include <functional>

// Opens addresses with the desktop's default handler (in practice the web browser).
// Tests replace the handler to see what would be opened.
namespace Desktop {

void openUrl(const QUrl& url);
void setUrlHandler(std::function<void(const QUrl&)> handler);

} // namespace Desktop
