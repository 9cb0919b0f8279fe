#pragma once

#include "common/text/legacy_decoder.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

/// Converts text of a named encoding to UTF-16, through iconv, or as browsers read it. Invalid sequences are dropped
/// and counted.
class TextDecoder {
public:
    /// With this much room for each byte, a conversion never runs out of it.
    static constexpr std::size_t maxUnitsPerByte = 2;

    using Result = DecodeResult;

    /// Nothing for an encoding that iconv does not know.
    static std::optional<TextDecoder> open(const QString& encoding);
    /// Reads an encoding as browsers do; `encoding` is a name that htmlEncodingForLabel answers. Those that
    /// LegacyDecoder does not know go to iconv.
    static std::optional<TextDecoder> openAsBrowsers(const QString& encoding);
    /// Reads the encoding that a document declares through iconv's converter of that name, and the codes that the
    /// converter cannot read as browsers read them in `asBrowsers`, the encoding that they take the declared label
    /// for. A multibyte encoding whose name iconv does not know is read as browsers read it; the others are left to
    /// iconv alone.
    static std::optional<TextDecoder> openDeclared(const QString& declared, const QString& asBrowsers);

    /// Converts the next piece of a stream into `destination`, which needs no alignment. What does not fit, and a
    /// character that the piece's end cuts off, is left unread for the next call.
    Result decodePiece(std::string_view bytes, void* destination, std::size_t maxUnits);
    /// Converts a text that stands alone, or the last piece of a stream: a cut-off character is invalid, and the
    /// next call starts afresh.
    Result decode(std::string_view bytes, void* destination, std::size_t maxUnits);
    QString decode(std::string_view bytes);

    /// Whether the encoding is UTF-8, which a caller may then convert itself, leaving only ill-formed texts to this.
    bool isUtf8() const { return shortcut_ == Shortcut::ValidUtf8; }

private:
    struct Closer {
        void operator()(void* descriptor) const;
    };

    /// Which whole texts need no iconv, whose every call costs more than converting a short text.
    enum class Shortcut { None, PrintableAscii, ValidUtf8 };

    explicit TextDecoder(void* descriptor);

    Shortcut findShortcut(const QString& encoding);
    std::optional<std::size_t> takeShortcut(std::string_view bytes, void* destination) const;
    Result decodeWithIconv(std::string_view bytes, void* destination, std::size_t maxUnits);
    /// Steps over the invalid or cut-off sequence that `bytes` start with, or reads it as browsers do.
    Result readUnconvertible(std::string_view bytes, void* destination, std::size_t maxUnits, bool isLast) const;

    std::unique_ptr<void, Closer> descriptor_; ///< null when the legacy decoder reads everything
    std::optional<LegacyDecoder> legacy_;
    std::size_t codeUnitBytes_ = 1;
    Shortcut shortcut_ = Shortcut::None;
    bool inStream_ = false; ///< iconv may hold a state from earlier pieces
};

/// The encodings worth offering to a user, of those that TextDecoder::open accepts on this machine.
QStringList availableEncodings();
