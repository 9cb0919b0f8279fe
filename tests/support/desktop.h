#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

/// Catches what would be handed to the desktop's programs, for as long as it lives.
class RecordingDesktop final : public QObject {
    Q_OBJECT

public:
    RecordingDesktop();
    ~RecordingDesktop() override;

    /// Paths for files and folders, whole URLs for links.
    QStringList opened;

private slots:
    void open(const QUrl& url);
};
