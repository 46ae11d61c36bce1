#include "overlay/font_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace snipel {

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct SetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};

// The string belongs to the pattern, so it is copied before the pattern goes; without a file entry
// the result is empty.
QString fileOf(const FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(file));
}

// Whether the font has a glyph for every character of the text that is
// drawn (blanks and line breaks need none).
bool covers(const FcPattern* font, const QList<uint>& characters) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !set)
        return characters.isEmpty();
    for (const uint c : characters)
        if (!FcCharSetHasChar(set, c))
            return false;
    return true;
}

struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};

// Whether the font draws something else where the text has ASCII letters
// and digits: a symbol font maps its pictographs there (fontconfig then
// reports those characters as covered), and its glyphs there are not named
// as the characters are. Fonts without glyph names pass.
bool drawsOtherGlyphs(const FcPattern* font, const QList<uint>& characters) {
    static constexpr const char* Digits[] = {"zero", "one", "two",   "three", "four",
                                             "five", "six", "seven", "eight", "nine"};
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return false;
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw);
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(library.get(), QFile::encodeName(fileOf(font)).constData(), index, &face) != 0)
        return false;
    bool other = false;
    if (FT_HAS_GLYPH_NAMES(face))
        for (const uint c : characters) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            const bool digit = c >= '0' && c <= '9';
            if (!letter && !digit)
                continue;
            char name[64] = {};
            if (FT_Get_Glyph_Name(face, FT_Get_Char_Index(face, c), name, sizeof name) != 0)
                continue;
            const QByteArray expected =
                letter ? QByteArray(1, static_cast<char>(c)) : QByteArray(Digits[c - '0']);
            if (name != expected &&
                name != QByteArray("uni") +
                            QByteArray::number(c, 16).toUpper().rightJustified(4, '0')) {
                other = true;
                break;
            }
        }
    FT_Done_Face(face);
    return other;
}

QString familyOf(const FcPattern* font) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// The fonts fontconfig offers for the family, best first: the first that
// can draw the text. A family that is not installed may be answered with a
// symbol font, which would burn pictographs instead of letters; such a font
// counts only when it was asked for by its own name.
QString coveringMatch(FcConfig* config, const QString& family, const QList<uint>& characters) {
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern)
        return {};
    // The name as a family, never read as a pattern ("a:b" would be one).
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcFontSet, SetDeleter> sorted(
        FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted)
        return {};
    for (int i = 0; i < sorted->nfont; ++i) {
        const FcPattern* font = sorted->fonts[i];
        if (!covers(font, characters))
            continue;
        if (familyOf(font).compare(family, Qt::CaseInsensitive) != 0 &&
            drawsOtherGlyphs(font, characters))
            continue;
        if (QString file = fileOf(font); !file.isEmpty())
            return file;
    }
    return {};
}

QList<uint> drawnCharacters(const QString& text) {
    QList<uint> out;
    for (const uint c : text.toUcs4())
        if (!QChar::isSpace(c) && QChar::category(c) != QChar::Other_Control && !out.contains(c))
            out.append(c);
    return out;
}

} // namespace

QString FindFontFile(const QString& name, const QString& text) {
    // A configuration of our own: the library's shared one is not for
    // several threads at once.
    const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config)
        return {};
    const QString wanted = name + QStringLiteral(".ttf");
    {
        const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
        const std::unique_ptr<FcObjectSet, ObjectSetDeleter> fileOnly(
            FcObjectSetBuild(FC_FILE, nullptr));
        const std::unique_ptr<FcFontSet, SetDeleter> fonts(
            FcFontList(config.get(), all.get(), fileOnly.get()));
        if (fonts) {
            QString found;
            for (int i = 0; i < fonts->nfont; ++i) {
                const QString file = fileOf(fonts->fonts[i]);
                if (QFileInfo(file).fileName().compare(wanted, Qt::CaseInsensitive) == 0 &&
                    (found.isEmpty() || file < found))
                    found = file; // the same in every run
            }
            if (!found.isEmpty())
                return found;
        }
    }
    const QList<uint> characters = drawnCharacters(text);
    QString file = coveringMatch(config.get(), name, characters);
    if (file.isEmpty()) // no font draws all of it: the one that draws the most scripts
        file = coveringMatch(config.get(), QStringLiteral("DejaVu Sans"), {});
    return file;
}

} // namespace snipel
