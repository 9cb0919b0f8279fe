/*
 * Reroutes QDesktopServices::openUrl for file, http and https URLs to a recording slot; the
 * handlers are registered on construction and must be removed before the object dies.
 */
#include "tests/support/desktop.h"

#include <QDesktopServices>

namespace {

constexpr const char* schemes[] = {"file", "http", "https"};

} // namespace

RecordingDesktop::RecordingDesktop()
{
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

RecordingDesktop::~RecordingDesktop()
{
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void RecordingDesktop::open(const QUrl& url)
{
    opened.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
}
