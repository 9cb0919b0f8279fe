/*
 * Carries the parsed request from the command line to the code that executes it; a request that
 * cannot be parsed becomes a UsageError instead.
 */
#pragma once

#include <QHash>
#include <QStringList>

#include <stdexcept>

struct CommandLine {
    enum class Command { Help, List, Run, Panel };

    /// `arguments` are those after the program's name. Throws UsageError.
    static CommandLine parse(QStringList arguments);
    static const char* const usage;

    Command command = Command::Help;
    QString graph;
    QHash<QString, QString> variables;
    bool noOutput = false;
    // Parsed for Panel only, like `screenshot`; other commands leave it at 0.
    int idx = 0;
    QString screenshot;
};

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};
