#pragma once

#include <varnoque/global_parameters.h>
#include <varnoque/xml_node.h>

#include <type_traits>

enum class Save { UnlessDefault, Always };

/// Loads or saves attributes. An action lists its parameters once, in their saved order, and runs that list with a
/// loading exchange in its constructor and with a saving one in saveXML, so the two cannot drift apart.
class ParameterExchange {
public:
    static ParameterExchange loading(const XMLNode& node, const GlobalParameters* globals);
    static ParameterExchange saving(QTextStream& stream, const GlobalParameters* globals);

    bool isLoading() const { return stream_ == nullptr; }
    /// Whether the document is of `version` or newer, as that of a new action is.
    bool documentIsAtLeast(double version) const;

    void value(const char* key, QString& field, const QString& fallback = {}, Save save = Save::UnlessDefault);
    void value(const char* key, bool& field, bool fallback, Save save = Save::UnlessDefault);
    void value(const char* key, int& field, int fallback, Save save = Save::UnlessDefault);
    void value(const char* key, double& field, double fallback, Save save = Save::UnlessDefault);

    /// An enumeration is stored as its number; one that no enumerator has is loaded and saved all the same.
    template <typename Enum>
    requires std::is_enum_v<Enum>
    void value(const char* key, Enum& field, Enum fallback, Save save = Save::UnlessDefault)
    {
        int number = static_cast<int>(field);
        value(key, number, static_cast<int>(fallback), save);
        field = static_cast<Enum>(number);
    }

    /// An option that is on by default, except in documents older than `version`, which did not know it.
    void onSince(double version, const char* key, bool& field, Save save = Save::UnlessDefault);
    /// Saving contracts the name, in the field too.
    void fileName(const char* key, QString& field, Save save = Save::Always);

private:
    ParameterExchange(XMLNode node, QTextStream* stream, const GlobalParameters* globals);

    XMLNode node_;
    QTextStream* stream_;
    const GlobalParameters* globals_;
};

/// Writes ` key='value'`, escaped.
void writeAttribute(QTextStream& stream, const char* key, const QString& value);

struct NamedList {
    const char* element;
    const QStringList& items;
};

/// Writes a list that is not empty as a child element on a line of its own.
void writeList(QTextStream& stream, const NamedList& list);
/// Ends the open start tag of the element `name`, and the element, with those of `lists` that are not empty inside.
void closeElement(QTextStream& stream, const QString& name, std::initializer_list<NamedList> lists = {});
