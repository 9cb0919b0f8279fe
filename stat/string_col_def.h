#pragma once

#include <varnoque/xml_node.h>

#include <vector>

/// How wide a SAS writer makes a text column. Both lengths are in bytes of encoded text.
struct StringColDef {
    QString name;
    int l = 0;  ///< the final length: the width in the file
    int ol = 0; ///< the observed length: that of the longest value in the last sample run
};

/// The string column definitions of a SAS writer, and the factors from which its panel suggests final lengths.
struct StringLengths {
    /// The last definition of exactly that name, or null.
    StringColDef* find(const QString& name);
    int suggestedLength(const StringColDef& definition) const;
    /// Leaves the final length alone. A column without a definition gets one.
    void setObservedLength(const QString& name, int length);

    /// `node` is the action's element.
    void loadDefinitions(const XMLNode& node);
    /// Writes nothing when there are none.
    void saveDefinitions(QTextStream& stream) const;

    double f1 = 1;
    int f2 = 0;
    std::vector<StringColDef> definitions;
};
