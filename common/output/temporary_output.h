#pragma once

#include <varnoque/status.h>

#include <QString>

/// The name under which a file is written until it is complete. Unless it is committed or kept, the file of that
/// name is removed with this object, and whatever has the final name stays untouched. A process that ends through
/// std::quick_exit removes it too.
class TemporaryOutput {
public:
    /// The temporary name is the final name and `suffix`. A symbolic link stands for the file it leads to.
    TemporaryOutput(const QString& finalName, const QString& suffix);
    ~TemporaryOutput();
    Q_DISABLE_COPY_MOVE(TemporaryOutput)

    const QString& name() const { return name_; }
    const QString& finalName() const { return finalName_; }

    /// Waits until the closed file is on the disk: worth its time before it replaces the only copy of its source.
    Status sync() const;
    /// Puts the closed file in the place of the final one, in one step and with that one's permissions.
    Status commit();
    /// Leaves the file to the caller, who has renamed it or wants it to stay.
    void keep();

private:
    QString finalName_;
    QString name_;
    bool kept_ = false;
};
