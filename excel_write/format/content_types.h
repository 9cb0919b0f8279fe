#pragma once

#include <string>
#include <string_view>

namespace xlsx_write {

/// The part that says what every other part is. Part names are given without a slash in front.
class ContentTypes {
public:
    static constexpr std::string_view partName = "[Content_Types].xml";

    /// With the defaults for .rels and .xml parts, and nothing else.
    ContentTypes();
    /// Throws Error when `xml` is no such part.
    explicit ContentTypes(std::string xml);

    /// Declares a SpreadsheetML part, in place of any earlier declaration. `kind` is "worksheet", say.
    void declare(std::string_view part, std::string_view kind);
    void remove(std::string_view part);
    /// Some producers declare each relationships part by its name, which would leave a new one without a type.
    void declareAllRelationships();

    const std::string& xml() const { return xml_; }

private:
    void append(std::string_view element);

    std::string xml_;
};

} // namespace xlsx_write
