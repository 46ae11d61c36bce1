/*
 * Looks a font name up in two passes over one freshly loaded fontconfig configuration. The first
 * compares the bare file names of the installed fonts; only when none fits does the second hand
 * the name to fontconfig's matcher, which may pick a different font. The objects created here sit
 * in unique_ptrs with the matching destroy function, so early returns free them too.
 */
#include "overlay/font_file.h"

#include <QFileInfo>

#include <fontconfig/fontconfig.h>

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

} // namespace

QString FindFontFile(const QString& name) {
    // A configuration of our own: the library's shared one is not for
    // several threads at once.
    const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config)
        return {};
    const QString wanted = name + QStringLiteral(".ttf");
    {
        // An empty pattern matches every font.
        const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
        const std::unique_ptr<FcObjectSet, ObjectSetDeleter> fileOnly(
            FcObjectSetBuild(FC_FILE, nullptr));
        const std::unique_ptr<FcFontSet, SetDeleter> fonts(
            FcFontList(config.get(), all.get(), fileOnly.get()));
        if (fonts) {
            QString found;
            for (int i = 0; i < fonts->nfont; ++i) {
                const QString file = fileOf(fonts->fonts[i]);
                // Of several fitting files the smallest path wins: /a/x.ttf beats /b/X.ttf in
                // whichever order they are listed.
                if (QFileInfo(file).fileName().compare(wanted, Qt::CaseInsensitive) == 0 &&
                    (found.isEmpty() || file < found))
                    found = file; // the same in every run
            }
            if (!found.isEmpty())
                return found;
        }
    }
    // The name as a family, never read as a pattern ("a:b" would be one).
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern)
        return {};
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.toUtf8().constData()));
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, PatternDeleter> match(
        FcFontMatch(config.get(), pattern.get(), &result));
    return match ? fileOf(match.get()) : QString();
}

} // namespace snipel
